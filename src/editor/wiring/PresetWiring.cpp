// Puts the preset operations and the global settings page into the window.
#include "editor/wiring/PresetWiring.h"

#include "editor/connection/BleTaskHandle.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/effects/view/EditorView.h"
#include "editor/presets/PresetOperations.h"
#include "editor/settings/SettingsPage.h"
#include "editor/shell/DesktopPage.h"
#include "editor/shell/MainWindow.h"

#include <QStackedWidget>

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace irr::editor {

PresetOperations* installPresetPages(MainForm& window, EditorView* view)
{
    PresetHost host;
    host.header = window.desktop()->presetHeader();
    host.topBarTools = window.topBarTools();
    // The window owns the view, so it outlives every call made through these.
    host.addOverlayPage = [&window](QWidget* page) { window.addOverlayPage(page); };
    host.showOverlay = [&window](QWidget* page) { window.showOverlay(page); };
    host.hideOverlay = [&window] { window.hideOverlay(); };
    host.showDesktop = [&window] { window.showMainPage(QStringLiteral("tabDesktop")); };
    auto* operations = new PresetOperations(*window.state(), *view, std::move(host), view);
    window.screens().setPresetList(operations->list());
    // Over Bluetooth LE the list writes to the running task itself.
    if (std::shared_ptr<BleTaskCalls> ble = window.screens().hooks().bleTask)
        operations->setBleCalls({[ble](link::Byte p) { return ble->sendSelectPreset(p); },
                                 [ble](link::Byte p) { return ble->requestPresetDownload(p); }});

    auto* settings = new SettingsPage(*window.state(), view->pageStack(), view->page(QStringLiteral("tabSettings")));
    // Settings read again after a reset refill the page the player is looking at.
    window.screens().hooks().refreshSettingsPage = [settings, view] {
        if (view->pageStack()->currentWidget() == view->page(QStringLiteral("tabSettings")))
            settings->RefreshSettingsPage();
    };
    QObject::connect(settings, &SettingsPage::resetRequested, operations, [operations](int tag) {
        if (tag == 0)
            operations->resetPresetClick();
        else if (tag == 1)
            operations->resetAllPresetsClick();
        else
            operations->resetSettingsClick();
    });

    auto* tile = new QPushButton(QStringLiteral("SETTINGS"), window.desktop());
    tile->setObjectName(QStringLiteral("Layout476"));
    tile->setToolTip(QStringLiteral("Global settings"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setFocusPolicy(Qt::NoFocus);
    if (QHBoxLayout* tools = window.topBarTools())
        tools->addWidget(tile);
    QObject::connect(tile, &QPushButton::clicked, settings, &SettingsPage::settingsTileClick);
    return operations;
}

}  // namespace irr::editor
