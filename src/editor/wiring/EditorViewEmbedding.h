#pragma once
// Puts the editor view into the window and connects the two: the page
// refresh that the connected view runs, the preset header's toggle, the
// preset list with its operations and the global settings page.

namespace irr::editor {

class EditorView;
class MainForm;

// The window takes ownership of `view`.
void embedEditorView(MainForm& window, EditorView* view);

// The band editor and the sync list close when the player switches page.
void closePageOverlaysOnPageSwitch(MainForm& window, EditorView& view);

}  // namespace irr::editor
