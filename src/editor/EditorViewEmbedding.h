#pragma once
// Puts the editor view into the window and connects the two: the page
// refresh that the connected view runs, the preset header's toggle, and a
// preset list control for the read-out to fill until the preset list page
// brings its own.

namespace irr::editor {

class EditorView;
class MainForm;

// The window takes ownership of `view`.
void embedEditorView(MainForm& window, EditorView* view);

}  // namespace irr::editor
