#include "editor/wiring/EditorViewEmbedding.h"

#include "editor/effects/view/EditorView.h"
#include "editor/shell/DesktopPage.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/EqOverlay.h"
#include "editor/wiring/IrPagesWiring.h"
#include "editor/wiring/PresetWiring.h"
#include "editor/wiring/TempoWiring.h"

#include <QStackedWidget>

namespace irr::editor {

void embedEditorView(MainForm& window, EditorView* view)
{
    window.setEditorView(view);
    window.setRefreshPage([view](int page) { view->RefreshPage(page); });
    QObject::connect(window.desktop(), &DesktopPage::presetHeaderClicked, view, &EditorView::presetHeaderClick);
    installEqBandEditor(window, *view);
    // The preset list (lbBankList, which the read-out fills by name), the
    // preset tiles and overlays, and the global settings page.
    installPresetPages(window, view);
    // The tempo box, lock box and tap tile in the top bar, and the sync list overlay.
    installTempoControls(window, *view);
    // The IR block pages with their slot lists and IR memory buttons; last, as
    // it binds the re-read areas of every page and overlay put in before.
    installIrPages(window, *view);
    closePageOverlaysOnPageSwitch(window, *view);
}

void closePageOverlaysOnPageSwitch(MainForm& window, EditorView& view)
{
    // The band editor and the sync list edit the page they were opened from:
    // left open over another page they would edit what the player no longer sees.
    const auto closeIfOfAPage = [&window] {
        const QWidget* open = window.overlayShown() ? window.tabsUP()->currentWidget() : nullptr;
        if (open && (open->objectName() == QLatin1String("tabEQUvals") || open->objectName() == QLatin1String("tabSync")))
            window.hideOverlay();
    };
    for (QStackedWidget* pages : {view.tabFX(), view.pageStack(), window.tabMain()})
        QObject::connect(pages, &QStackedWidget::currentChanged, &window, closeIfOfAPage);
}

}  // namespace irr::editor
