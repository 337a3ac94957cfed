/*
 * Forwards each LinkUi call from a link task to the real screens on the main thread. Every
 * override packs its arguments into a lambda and hands it to onScreens, which passes it to the
 * shared MainThreadCall and looks at the screens object again when the work runs. Most calls
 * ignore whether they ran; only the file choice has an answer to bring back, and it reports none
 * when the call did not run.
 */
#include "editor/connection/WindowLinkUi.h"

#include "threads/MainThreadCall.h"

namespace irr::editor {

// Both pointers name the same object: screens_ makes the calls, while screensObject_ is a QPointer
// and so turns null when the object is destroyed. LinkUi alone could not be tracked that way, as
// QPointer needs a QObject.
WindowLinkUi::WindowLinkUi(std::shared_ptr<MainThreadCall> mainThread, link::LinkUi* screens,
                           QObject* screensObject)
    : mainThread_(std::move(mainThread)), screens_(screens), screensObject_(screensObject)
{
}

// The result is that of run() and tells nothing about a skipped f: if the screens are gone, the
// work still runs, does nothing and cannot report it.
bool WindowLinkUi::onScreens(std::function<void(link::LinkUi&)> f)
{
    // The guard and the pointer travel by value: the work owns what it reads.
    return mainThread_->run([guard = screensObject_, screens = screens_, f = std::move(f)] {
        // Tested here, on the thread the screens live on, and not when the call is made: they may
        // be destroyed while the work waits its turn.
        if (guard)
            f(*screens);
    });
}

void WindowLinkUi::showSplash()
{
    onScreens([](link::LinkUi& s) { s.showSplash(); });
}

void WindowLinkUi::showRecoveryPage()
{
    onScreens([](link::LinkUi& s) { s.showRecoveryPage(); });
}

void WindowLinkUi::showReadoutStart()
{
    onScreens([](link::LinkUi& s) { s.showReadoutStart(); });
}

void WindowLinkUi::showFirmwareRefused(const std::string& text)
{
    // The text is captured as a copy, here and in the other calls that take one, because the
    // parameter refers to the caller's string and that may be gone if the work runs after the call
    // was given up.
    onScreens([text](link::LinkUi& s) { s.showFirmwareRefused(text); });
}

void WindowLinkUi::showReadoutProgress(int value)
{
    onScreens([value](link::LinkUi& s) { s.showReadoutProgress(value); });
}

void WindowLinkUi::showReadoutFailed(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showReadoutFailed(text); });
}

void WindowLinkUi::showConnected()
{
    onScreens([](link::LinkUi& s) { s.showConnected(); });
}

void WindowLinkUi::refreshIRLists()
{
    onScreens([](link::LinkUi& s) { s.refreshIRLists(); });
}

void WindowLinkUi::showUsbAccessProblem(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showUsbAccessProblem(text); });
}

std::optional<std::string> WindowLinkUi::chooseIRExportFile(const std::string& suggestedName)
{
    // The answer is owned by the call: a call withdrawn at close leaves the
    // late work nothing of ours to write into.
    auto answer = std::make_shared<std::optional<std::string>>();
    // The captured answer is a second owner of the same optional, so the lambda's write is seen
    // here once the call has been carried out.
    if (!onScreens([suggestedName, answer](link::LinkUi& s) { *answer = s.chooseIRExportFile(suggestedName); }))
        return std::nullopt;
    // Still empty if the screens were gone when the work ran, so the task gets the same nullopt as
    // for a call that did not run.
    return *answer;
}

void WindowLinkUi::showRereadProgress(int value, int maximum)
{
    onScreens([value, maximum](link::LinkUi& s) { s.showRereadProgress(value, maximum); });
}

void WindowLinkUi::showUnitReread()
{
    onScreens([](link::LinkUi& s) { s.showUnitReread(); });
}

void WindowLinkUi::showRereadFailed(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showRereadFailed(text); });
}

void WindowLinkUi::showIRJobFailed(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showIRJobFailed(text); });
}

void WindowLinkUi::showFirmwareProgress(int value, double maximum)
{
    // The maximum stays a double on the way; FirmwareScreens rounds it up for its bar, so 12.3
    // becomes 13.
    onScreens([value, maximum](link::LinkUi& s) { s.showFirmwareProgress(value, maximum); });
}

void WindowLinkUi::showFirmwareFileProblem(const std::string& text)
{
    // Not interchangeable with showFirmwareFailed: in FirmwareScreens this one leaves the update
    // button disabled until another file is chosen, while the other enables it again.
    onScreens([text](link::LinkUi& s) { s.showFirmwareFileProblem(text); });
}

void WindowLinkUi::showFirmwareFailed(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showFirmwareFailed(text); });
}

void WindowLinkUi::showBackupProgress(int value, int maximum)
{
    onScreens([value, maximum](link::LinkUi& s) { s.showBackupProgress(value, maximum); });
}

void WindowLinkUi::showBackupExported()
{
    onScreens([](link::LinkUi& s) { s.showBackupExported(); });
}

void WindowLinkUi::showBackupImported()
{
    onScreens([](link::LinkUi& s) { s.showBackupImported(); });
}

void WindowLinkUi::showBackupFailed(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showBackupFailed(text); });
}

void WindowLinkUi::showBleReadoutStart()
{
    onScreens([](link::LinkUi& s) { s.showBleReadoutStart(); });
}

void WindowLinkUi::showBleFirmwareRefused(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showBleFirmwareRefused(text); });
}

void WindowLinkUi::showBleConnected()
{
    onScreens([](link::LinkUi& s) { s.showBleConnected(); });
}

void WindowLinkUi::showBlePresetDownloaded()
{
    onScreens([](link::LinkUi& s) { s.showBlePresetDownloaded(); });
}

void WindowLinkUi::showBleUsbBusy(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showBleUsbBusy(text); });
}

void WindowLinkUi::showBleLinkEnded(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showBleLinkEnded(text); });
}

void WindowLinkUi::showBluetoothPower(bool on)
{
    onScreens([on](link::LinkUi& s) { s.showBluetoothPower(on); });
}

void WindowLinkUi::showBlePasswordRequest()
{
    onScreens([](link::LinkUi& s) { s.showBlePasswordRequest(); });
}

void WindowLinkUi::showBleError(const std::string& text)
{
    onScreens([text](link::LinkUi& s) { s.showBleError(text); });
}

}  // namespace irr::editor
