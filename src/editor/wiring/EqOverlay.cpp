/*
 * Registers the view's band editor as an overlay page of the window and links its show callback
 * and close signal to that overlay.
 */
#include "editor/wiring/EqOverlay.h"

#include "editor/effects/view/EditorView.h"
#include "editor/effects/eq/EqBandEditor.h"
#include "editor/effects/eq/EqPage.h"
#include "editor/shell/MainWindow.h"

namespace irr::editor {

void installEqBandEditor(MainForm& window, EditorView& view)
{
    EqBandEditor* editor = view.eqPage() ? view.eqPage()->bandEditor() : nullptr;
    // Without an EQ page or its editor nothing is wired.
    if (!editor)
        return;
    window.addOverlayPage(editor);
    editor->setShowOverlay([&window](QWidget* page) { window.showOverlay(page); });
    QObject::connect(editor, &EqBandEditor::closeRequested, &window, &MainForm::hideOverlay);
}

}  // namespace irr::editor
