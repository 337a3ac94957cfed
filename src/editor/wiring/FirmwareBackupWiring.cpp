// The firmware page's and the backup drawer's handlers in the window: their
// dialogs and messages go through the window's services, so tests answer them.
#include "controls/RequiredChild.h"
#include "editor/connection/BackupScreens.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/connection/FirmwareScreens.h"
#include "editor/shell/DesktopPage.h"
#include "editor/shell/MainWindow.h"
#include "irtools/FileServices.h"

#include <QStackedWidget>

namespace irr::editor {

void MainForm::wireFirmwareAndBackup()
{
    // Looked up at each use, so services replaced later still apply.
    auto chooseOpenFile = [this](const QString& filter) {
        if (services_.chooseOpenFile)
            return services_.chooseOpenFile(dialogParent(), filter);
        return irtools::withDialogDefaults({}).chooseOpenFile(dialogParent(), filter);
    };
    auto showMessageToPlayer = [this](const QString& text) { showMessage(text); };

    auto* firmwareScreens =
        new FirmwareScreens(state_, controls::requireChild<QWidget>(tabMain_, QStringLiteral("tabRecovery"),
                                                                    Qt::FindDirectChildrenOnly),
                            FirmwareServices{chooseOpenFile, showMessageToPlayer});

    BackupServices backup;
    backup.chooseSaveFile = [this](const QString& defaultName, const QString& filter) {
        return services_.chooseSaveFile(dialogParent(), defaultName, filter);
    };
    backup.chooseOpenFile = chooseOpenFile;
    backup.showMessage = showMessageToPlayer;
    auto* backupScreens = new BackupScreens(state_, desktop_, std::move(backup));
    screens_->setJobScreens(firmwareScreens, backupScreens);
    // The waiting screen means the link ended, and a queued job went with it.
    connect(tabMain_, &QStackedWidget::currentChanged, backupScreens, [this, backupScreens](int index) {
        if (QWidget* page = tabMain_->widget(index); page && page->objectName() == QStringLiteral("tabSplash"))
            backupScreens->editorLeft();
    });
}

}  // namespace irr::editor
