/*
 * Adds the EQ page's band editor to the window's overlay pages and wires its show and close
 * requests; without a page or editor it does nothing.
 */
#include "editor/EqOverlay.h"

#include "editor/EditorView.h"
#include "editor/EqBandEditor.h"
#include "editor/EqPage.h"
#include "editor/MainWindow.h"

namespace irr::editor {

void installEqBandEditor(MainForm& window, EditorView& view)
{
    EqBandEditor* editor = view.eqPage() ? view.eqPage()->bandEditor() : nullptr;
    if (!editor)
        return;
    window.addOverlayPage(editor);
    editor->show();  // the panel's page stack decides what is seen
    // Captured by reference: the window must outlive this callback.
    editor->setShowOverlay([&window](QWidget* page) { window.showOverlay(page); });
    QObject::connect(editor, &EqBandEditor::closeRequested, &window, &MainForm::hideOverlay);
}

}  // namespace irr::editor
