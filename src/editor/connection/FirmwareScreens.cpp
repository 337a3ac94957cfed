#include "editor/connection/FirmwareScreens.h"

#include "controls/RequiredChild.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/connection/DialogFilters.h"
#include "editor/connection/Utf8Text.h"
#include "link/core/Command.h"
#include "link/jobs/FirmwareUpdate.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtMath>

namespace irr::editor {

namespace {

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace

FirmwareScreens::FirmwareScreens(std::shared_ptr<link::LinkState> state, QWidget* page, FirmwareServices services)
    : QObject(page), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(QStringLiteral("FirmwareScreens"));
    if (!services_.hasBuiltinImage)
        services_.hasBuiltinImage = [] { return QFileInfo::exists(QStringLiteral(":/firmware.bin")); };
    fileName_ = controls::requireChild<QLabel>(page, QStringLiteral("Label44"));
    firmwareProgress_ = controls::requireChild<QProgressBar>(page, QStringLiteral("ProgressBar1"));
    updateButton_ = controls::requireChild<QPushButton>(page, QStringLiteral("CornerButton10"));
    fileRow_ = controls::requireChild<QWidget>(page, QStringLiteral("Layout597"));
    connect(updateButton_, &QPushButton::clicked, this, &FirmwareScreens::updateFirmwareClick);
    connect(controls::requireChild<QPushButton>(page, QStringLiteral("CornerButton9")), &QPushButton::clicked, this,
            &FirmwareScreens::chooseFileClick);
    connect(controls::requireChild<QPushButton>(page, QStringLiteral("Layout596")), &QPushButton::clicked, this,
            &FirmwareScreens::fileRowSwitchClick);
}

void FirmwareScreens::fileRowSwitchClick()
{
    // Hiding the row keeps the chosen file: it is still the one sent.
    if (fileRow_)
        fileRow_->setVisible(!fileRow_->isVisible());
}

void FirmwareScreens::chooseFileClick()
{
    if (firmwareProgress_)
        firmwareProgress_->hide();
    if (!services_.chooseOpenFile || !fileName_)
        return;
    const QString chosen = services_.chooseOpenFile(qtNameFilter(link::firmware::kOpenFilter));
    if (!isFile(chosen))
        return;  // cancelled, or gone: the label keeps what it had
    const QString shown = fromUtf8(link::firmware::pickerLabel(toUtf8(chosen), static_cast<std::uint64_t>(QFileInfo(chosen).size())));
    fileName_->setText(shown);
    chosenPath_ = shown == chosen ? chosen : QString();
    // Nothing reached the unit for the refused image, so a new file may go.
    if (refused_ && !chosenPath_.isEmpty() && updateButton_) {
        refused_ = false;
        updateButton_->setEnabled(true);
    }
}

void FirmwareScreens::updateFirmwareClick()
{
    if (!fileName_ || !updateButton_)
        return;
    if (firmwareProgress_) {
        firmwareProgress_->setValue(firmwareProgress_->minimum());
        firmwareProgress_->show();
    }
    const QString path = fileName_->text();
    // A message in the label is no file name, even if a file of that name exists.
    if (!path.isEmpty() && (path != chosenPath_ || !isFile(path))) {
        fileName_->setText(QString::fromLatin1(link::firmware::kNoFileText));
        chosenPath_.clear();
        return;
    }
    // An empty path asks the job for the built-in image. A build without one
    // says so here and keeps the button, rather than have the job refuse it
    // and leave the button disabled while the player picks a file.
    if (path.isEmpty() && !services_.hasBuiltinImage()) {
        fileName_->setText(QString::fromLatin1(link::firmware::kNoFileText));
        chosenPath_.clear();
        if (fileRow_)
            fileRow_->show();
        return;
    }
    refused_ = false;
    updateButton_->setEnabled(false);
    if (state_->connState() != link::connUsb || !state_->queue(link::pcFirmware, 0, 0, toUtf8(path))) {
        // No USB link (any more): nothing would run, so the page stays usable.
        updateButton_->setEnabled(true);
        if (firmwareProgress_)
            firmwareProgress_->hide();
    }
}

void FirmwareScreens::showProgress(int value, double maximum)
{
    if (!firmwareProgress_)
        return;
    firmwareProgress_->setMaximum(std::max(1, qCeil(maximum)));
    firmwareProgress_->setValue(std::clamp(value, firmwareProgress_->minimum(), firmwareProgress_->maximum()));
    firmwareProgress_->show();
}

void FirmwareScreens::showFileProblem(const std::string& text)
{
    // The button stays disabled: this image will not become valid by trying again.
    if (fileName_)
        fileName_->setText(fromUtf8(text));
    chosenPath_.clear();
    refused_ = true;
}

void FirmwareScreens::showFailed(const std::string& text)
{
    if (services_.showMessage)
        services_.showMessage(fromUtf8(text));
    if (updateButton_)
        updateButton_->setEnabled(true);
}

// --- The firmware job's calls on the connection screens ------------------------

void ConnectionScreens::showFirmwareProgress(int value, double maximum)
{
    if (FirmwareScreens* fw = firmwareScreens_)
        fw->showProgress(value, maximum);
}

void ConnectionScreens::showFirmwareFileProblem(const std::string& text)
{
    if (FirmwareScreens* fw = firmwareScreens_)
        fw->showFileProblem(text);
}

void ConnectionScreens::showFirmwareFailed(const std::string& text)
{
    if (closing())
        return;
    if (FirmwareScreens* fw = firmwareScreens_)
        fw->showFailed(text);
}

}  // namespace irr::editor
