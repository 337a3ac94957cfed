#pragma once
// The IR block pages and the IR memory buttons in the window: the slot list
// refresh the link tasks run after IRNames changed, the format confirmation in
// the overlay panel, the file dialogs and the thin progress bar of ADD.

namespace irr::irtools {
class IrFormatPage;
class IrMemory;
}  // namespace irr::irtools

namespace irr::editor {

class EditorView;
class IrBlockPages;
class MainForm;

struct IrPages {
    IrBlockPages* blockPages = nullptr;
    irtools::IrMemory* memory = nullptr;  // its services may be replaced (tests answer the dialogs)
    irtools::IrFormatPage* formatPage = nullptr;  // tabIRFormat
};

// Builds the IR block pages into `view` (once) and wires them to the window.
IrPages installIrPages(MainForm& window, EditorView& view);

}  // namespace irr::editor
