#pragma once
// Puts the EQ band editor into the window's overlay panel: a band's click
// area slides it in, its close button slides the panel out.

namespace irr::editor {

class EditorView;
class MainForm;

void installEqBandEditor(MainForm& window, EditorView& view);

}  // namespace irr::editor
