#pragma once
// The tempo controls in the window: the top bar's tempo box and the sync list
// in the overlay panel.

namespace irr::editor {

class EditorView;
class MainForm;
class TempoControls;

// Builds the tempo controls for a window and its editor view; the view owns them.
TempoControls* installTempoControls(MainForm& window, EditorView& view);

}  // namespace irr::editor
