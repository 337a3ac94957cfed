/*
 * Carries the link tasks' screen calls over to the main thread. Each show or refresh method wraps
 * its call in a small function and passes it to onScreens, which hands it to MainThreadCall along
 * with a guard for the screens' object.
 */
#include "editor/WindowLinkUi.h"

#include "editor/MainThreadCall.h"

namespace irr::editor {

WindowLinkUi::WindowLinkUi(std::shared_ptr<MainThreadCall> mainThread, link::LinkUi* screens,
                           QObject* screensObject)
    : mainThread_(std::move(mainThread)), screens_(screens), screensObject_(screensObject)
{
}

// Returns what run reports; the methods below ignore it, so a call that was not carried out goes
// unnoticed by the task.
bool WindowLinkUi::onScreens(std::function<void(link::LinkUi&)> f)
{
    // The guard and the pointer travel by value: the work owns what it reads.
    return mainThread_->run([guard = screensObject_, screens = screens_, f = std::move(f)] {
        // Tested inside the work, right before the screens are used, not when the call is handed
        // over.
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
    // The text is copied into the work, which therefore does not depend on the caller's string.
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

}  // namespace irr::editor
