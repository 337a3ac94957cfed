/*
 * Hands the editor view to the main window, routes page refreshes and preset header clicks to it,
 * and gives its preset list page a list control.
 */
#include "editor/EditorViewEmbedding.h"

#include "editor/DesktopPage.h"
#include "editor/EditorView.h"
#include "editor/MainWindow.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace irr::editor {

void embedEditorView(MainForm& window, EditorView* view)
{
    window.setEditorView(view);
    // The hook keeps the bare pointer, so it may run only while the view exists.
    window.setRefreshPage([view](int page) { view->RefreshPage(page); });
    QObject::connect(window.desktop(), &DesktopPage::presetHeaderClicked, view, &EditorView::Rectangle222Click);

    // The read-out fills lbBankList by name; give the list page one if it has none.
    QWidget* listPage = view->page(QStringLiteral("tabPresetsList"));
    if (listPage && !listPage->findChild<QListWidget*>(QStringLiteral("lbBankList"))) {
        auto* list = new QListWidget(listPage);
        list->setObjectName(QStringLiteral("lbBankList"));
        // A widget holds one layout at a time, so an existing one is reused.
        auto* layout = listPage->layout() ? listPage->layout() : new QVBoxLayout(listPage);
        layout->addWidget(list);
    }
}

}  // namespace irr::editor
