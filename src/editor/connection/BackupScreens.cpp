#include "editor/connection/BackupScreens.h"

#include "controls/RequiredChild.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/connection/DialogFilters.h"
#include "editor/connection/Utf8Text.h"
#include "editor/widgets/SlidePanel.h"
#include "link/core/Command.h"
#include "link/jobs/PresetBackup.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace irr::editor {

BackupScreens::BackupScreens(std::shared_ptr<link::LinkState> state, QWidget* desktop, BackupServices services)
    : QObject(desktop), state_(std::move(state)), services_(std::move(services)), desktop_(desktop)
{
    setObjectName(QStringLiteral("BackupScreens"));
    pbMain_ = controls::requireChild<QProgressBar>(desktop, QStringLiteral("pbMain"));
    drawer_ = controls::requireChild<SlidePanel>(desktop, QStringLiteral("MultiView1"));
    connect(controls::requireChild<QPushButton>(desktop, QStringLiteral("btnExport")), &QPushButton::clicked, this,
            &BackupScreens::btnExportClick);
    connect(controls::requireChild<QPushButton>(desktop, QStringLiteral("btnImport")), &QPushButton::clicked, this,
            &BackupScreens::btnImportClick);
}

BackupScreens::~BackupScreens()
{
    setBusy(false);
}

void BackupScreens::btnExportClick()
{
    // The jobs talk to the unit over USB only; over Bluetooth LE the command
    // would be dropped and the busy cursor would never end.
    if (state_->connState() != link::connUsb || !services_.chooseSaveFile)
        return;
    const QString chosen = services_.chooseSaveFile(lastExportName_, qtNameFilter(link::backup::kSaveFilter));
    if (chosen.isEmpty())
        return;
    const QString path = fromUtf8(link::backup::withBkpExtension(toUtf8(chosen)));
    lastExportName_ = path;
    setBusy(true);
    if (!state_->queue(boundToCurrent(link::pcExportPreset, toUtf8(path))))
        setBusy(false);  // the link ended while the dialog stood
}

void BackupScreens::btnImportClick()
{
    if (state_->connState() != link::connUsb || !services_.chooseOpenFile)
        return;
    const QString chosen = services_.chooseOpenFile(qtNameFilter(link::backup::kOpenFilter));
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    state_->queue(boundToCurrent(link::pcImportPreset, toUtf8(chosen)));
}

link::Command BackupScreens::boundToCurrent(std::uint32_t number, std::string path) const
{
    // The job acts on the preset shown when the player chose the file, even
    // when it waits behind another job and the player selects another meanwhile.
    const int current = state_->withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
    return link::Command::bound(number, current, nullptr, 0, 0, std::move(path));
}

void BackupScreens::showProgress(int value, int maximum)
{
    if (!pbMain_)
        return;
    pbMain_->setMaximum(std::max(1, maximum));
    pbMain_->setValue(std::clamp(value, pbMain_->minimum(), pbMain_->maximum()));
}

void BackupScreens::showExported()
{
    resetProgress();
    closeDrawer();
    setBusy(false);
}

void BackupScreens::showImported()
{
    resetProgress();
    closeDrawer();
}

void BackupScreens::showFailed(const std::string& text)
{
    resetProgress();
    setBusy(false);
    if (services_.showMessage)
        services_.showMessage(fromUtf8(text));
}

void BackupScreens::editorLeft()
{
    resetProgress();
    setBusy(false);
}

void BackupScreens::setBusy(bool busy)
{
    // The cursors over the scaled view follow the control under the mouse, so
    // only the application's override shows over all of them. Set once, taken
    // back once.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void BackupScreens::resetProgress()
{
    if (pbMain_)
        pbMain_->setValue(0);
}

void BackupScreens::closeDrawer()
{
    if (drawer_ && drawer_->isShown())
        drawer_->slideOut();
}

// --- The backup jobs' calls on the connection screens ---------------------------

void ConnectionScreens::showBackupProgress(int value, int maximum)
{
    if (BackupScreens* backup = backupScreens_)
        backup->showProgress(value, maximum);
}

void ConnectionScreens::showBackupExported()
{
    if (BackupScreens* backup = backupScreens_)
        backup->showExported();
}

void ConnectionScreens::showBackupImported()
{
    // The job has set the images; the page, the header and the list row follow them.
    if (hooks_.refreshPage)
        hooks_.refreshPage(0);
    const PresetSnapshot snap = presetSnapshot();
    showPresetHeader(snap);
    // Every row: the import went into the preset it was started on, which
    // need not be the current one any more.
    if (auto* list = editor_.presetList.data()) {
        for (std::size_t row = 0; row < snap.names.size(); ++row) {
            if (QListWidgetItem* item = list->item(static_cast<int>(row)))
                item->setText(QString::number(row) + QStringLiteral(": ") + fromUnitText(snap.names[row]));
        }
    }
    if (BackupScreens* backup = backupScreens_)
        backup->showImported();
}

void ConnectionScreens::showBackupFailed(const std::string& text)
{
    if (closing())
        return;
    if (BackupScreens* backup = backupScreens_)
        backup->showFailed(text);
}

}  // namespace irr::editor
