#pragma once
// The window's side of LinkUi for the link tasks: each call is carried onto the
// main thread and waited for, and returns without running once the program is
// closing (see MainThreadCall). The screens themselves are a LinkUi that lives
// on the main thread; this class only moves the calls there.

#include "link/core/LinkUi.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace irr::threads {
class MainThreadCall;
}  // namespace irr::threads

namespace irr::editor {

using threads::MainThreadCall;

class WindowLinkUi final : public link::LinkUi {
public:
    // `screens` must be a QObject living on the main thread; a call that
    // arrives after it is gone does nothing.
    template <class Screens>
    WindowLinkUi(std::shared_ptr<MainThreadCall> mainThread, Screens* screens)
        : WindowLinkUi(std::move(mainThread), static_cast<link::LinkUi*>(screens), static_cast<QObject*>(screens))
    {
    }
    WindowLinkUi(std::shared_ptr<MainThreadCall> mainThread, link::LinkUi* screens, QObject* screensObject);

    void showSplash() override;
    void showRecoveryPage() override;
    void showReadoutStart() override;
    void showFirmwareRefused(const std::string& text) override;
    void showReadoutProgress(int value) override;
    void showReadoutFailed(const std::string& text) override;
    void showConnected() override;
    void refreshIRLists() override;
    void showRereadProgress(int value, int maximum) override;
    void showUnitReread() override;
    void showRereadFailed(const std::string& text) override;
    void showUsbAccessProblem(const std::string& text) override;
    std::optional<std::string> chooseIRExportFile(const std::string& suggestedName) override;
    void showIRJobFailed(const std::string& text) override;
    void showFirmwareProgress(int value, double maximum) override;
    void showFirmwareFileProblem(const std::string& text) override;
    void showFirmwareFailed(const std::string& text) override;
    void showBackupProgress(int value, int maximum) override;
    void showBackupExported() override;
    void showBackupImported() override;
    void showBackupFailed(const std::string& text) override;
    void showBleReadoutStart() override;
    void showBleFirmwareRefused(const std::string& text) override;
    void showBleConnected() override;
    void showBlePresetDownloaded() override;
    void showBleUsbBusy(const std::string& text) override;
    void showBleLinkEnded(const std::string& text) override;
    void showBluetoothPower(bool on) override;
    void showBlePasswordRequest() override;
    void showBleError(const std::string& text) override;

    // Runs f(screens) on the main thread; false when it did not run.
    bool onScreens(std::function<void(link::LinkUi&)> f);

private:
    std::shared_ptr<MainThreadCall> mainThread_;
    link::LinkUi* screens_;
    QPointer<QObject> screensObject_;
};

}  // namespace irr::editor
