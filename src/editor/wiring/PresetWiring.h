#pragma once
// The preset pages in the window.

namespace irr::editor {

class EditorView;
class MainForm;
class PresetOperations;

// Builds the preset list, the preset tiles and overlays and the global
// settings page into the window around `view`; the window owns them.
PresetOperations* installPresetPages(MainForm& window, EditorView* view);

}  // namespace irr::editor
