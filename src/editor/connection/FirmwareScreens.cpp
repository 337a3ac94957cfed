#include "editor/connection/FirmwareScreens.h"

#include "editor/connection/ConnectionScreens.h"
#include "editor/connection/DialogFilters.h"
#include "editor/connection/ScreensLookup.h"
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
    label44_ = page->findChild<QLabel*>(QStringLiteral("Label44"));
    progressBar1_ = page->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    cornerButton10_ = page->findChild<QPushButton*>(QStringLiteral("CornerButton10"));
    layout597_ = page->findChild<QWidget*>(QStringLiteral("Layout597"));
    if (cornerButton10_)
        connect(cornerButton10_, &QPushButton::clicked, this, &FirmwareScreens::CornerButton10Click);
    if (auto* pick = page->findChild<QPushButton*>(QStringLiteral("CornerButton9")))
        connect(pick, &QPushButton::clicked, this, &FirmwareScreens::CornerButton9Click);
    if (auto* fileSwitch = page->findChild<QPushButton*>(QStringLiteral("Layout596")))
        connect(fileSwitch, &QPushButton::clicked, this, &FirmwareScreens::Layout596Click);
}

void FirmwareScreens::Layout596Click()
{
    // Hiding the row keeps the chosen file: it is still the one sent.
    if (layout597_)
        layout597_->setVisible(!layout597_->isVisible());
}

void FirmwareScreens::CornerButton9Click()
{
    if (progressBar1_)
        progressBar1_->hide();
    if (!services_.chooseOpenFile || !label44_)
        return;
    const QString chosen = services_.chooseOpenFile(qtNameFilter(link::firmware::kOpenFilter));
    if (!isFile(chosen))
        return;  // cancelled, or gone: the label keeps what it had
    const QString shown = fromUtf8(link::firmware::pickerLabel(toUtf8(chosen), static_cast<std::uint64_t>(QFileInfo(chosen).size())));
    label44_->setText(shown);
    chosenPath_ = shown == chosen ? chosen : QString();
    // Nothing reached the unit for the refused image, so a new file may go.
    if (refused_ && !chosenPath_.isEmpty() && cornerButton10_) {
        refused_ = false;
        cornerButton10_->setEnabled(true);
    }
}

void FirmwareScreens::CornerButton10Click()
{
    if (!label44_ || !cornerButton10_)
        return;
    if (progressBar1_) {
        progressBar1_->setValue(progressBar1_->minimum());
        progressBar1_->show();
    }
    const QString path = label44_->text();
    // A message in the label is no file name, even if a file of that name exists.
    if (!path.isEmpty() && (path != chosenPath_ || !isFile(path))) {
        label44_->setText(QString::fromLatin1(link::firmware::kNoFileText));
        chosenPath_.clear();
        return;
    }
    // An empty path asks the job for the built-in image. A build without one
    // says so here and keeps the button, rather than have the job refuse it
    // and leave the button disabled while the player picks a file.
    if (path.isEmpty() && !services_.hasBuiltinImage()) {
        label44_->setText(QString::fromLatin1(link::firmware::kNoFileText));
        chosenPath_.clear();
        if (layout597_)
            layout597_->show();
        return;
    }
    refused_ = false;
    cornerButton10_->setEnabled(false);
    if (state_->connState() != link::connUsb || !state_->queue(link::pcFirmware, 0, 0, toUtf8(path))) {
        // No USB link (any more): nothing would run, so the page stays usable.
        cornerButton10_->setEnabled(true);
        if (progressBar1_)
            progressBar1_->hide();
    }
}

void FirmwareScreens::showProgress(int value, double maximum)
{
    if (!progressBar1_)
        return;
    progressBar1_->setMaximum(std::max(1, qCeil(maximum)));
    progressBar1_->setValue(std::clamp(value, progressBar1_->minimum(), progressBar1_->maximum()));
    progressBar1_->show();
}

void FirmwareScreens::showFileProblem(const std::string& text)
{
    // The button stays disabled: this image will not become valid by trying again.
    if (label44_)
        label44_->setText(fromUtf8(text));
    chosenPath_.clear();
    refused_ = true;
}

void FirmwareScreens::showFailed(const std::string& text)
{
    if (services_.showMessage)
        services_.showMessage(fromUtf8(text));
    if (cornerButton10_)
        cornerButton10_->setEnabled(true);
}

// --- The firmware job's calls on the connection screens ------------------------

namespace {

FirmwareScreens* firmwareScreens(const QPointer<QWidget>& root)
{
    return findPageScreens<FirmwareScreens>(root, QStringLiteral("tabRecovery"));
}

}  // namespace

void ConnectionScreens::showFirmwareProgress(int value, double maximum)
{
    if (auto* fw = firmwareScreens(root_))
        fw->showProgress(value, maximum);
}

void ConnectionScreens::showFirmwareFileProblem(const std::string& text)
{
    if (auto* fw = firmwareScreens(root_))
        fw->showFileProblem(text);
}

void ConnectionScreens::showFirmwareFailed(const std::string& text)
{
    if (closing())
        return;
    if (auto* fw = firmwareScreens(root_))
        fw->showFailed(text);
}

}  // namespace irr::editor
