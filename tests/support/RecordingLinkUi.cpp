/*
 * Turns each recorded UI call into an entry of one shared log and answers a test's questions from
 * it. Link threads append through record, while the test counts or waits under the log's own lock,
 * or filters a copy of the entries so that appends can go on meanwhile. The export dialog's answer
 * is separate state with its own mutex, because it is set by the test and not logged.
 */
#include "support/RecordingLinkUi.h"

#include <algorithm>

namespace irr::sim {

const char* toString(UiCall call)
{
    switch (call) {
    case UiCall::Splash: return "Splash";
    case UiCall::RecoveryPage: return "RecoveryPage";
    case UiCall::ReadoutStart: return "ReadoutStart";
    case UiCall::FirmwareRefused: return "FirmwareRefused";
    case UiCall::ReadoutProgress: return "ReadoutProgress";
    case UiCall::ReadoutFailed: return "ReadoutFailed";
    case UiCall::Connected: return "Connected";
    case UiCall::RefreshIRLists: return "RefreshIRLists";
    case UiCall::UsbAccessProblem: return "UsbAccessProblem";
    case UiCall::IRExportDialog: return "IRExportDialog";
    case UiCall::IRJobFailed: return "IRJobFailed";
    case UiCall::FirmwareProgress: return "FirmwareProgress";
    case UiCall::FirmwareFileProblem: return "FirmwareFileProblem";
    case UiCall::FirmwareFailed: return "FirmwareFailed";
    case UiCall::BackupProgress: return "BackupProgress";
    case UiCall::BackupExported: return "BackupExported";
    case UiCall::BackupImported: return "BackupImported";
    case UiCall::BackupFailed: return "BackupFailed";
    case UiCall::BleReadoutStart: return "BleReadoutStart";
    case UiCall::BleFirmwareRefused: return "BleFirmwareRefused";
    case UiCall::BleConnected: return "BleConnected";
    case UiCall::BlePresetDownloaded: return "BlePresetDownloaded";
    case UiCall::BleUsbBusy: return "BleUsbBusy";
    case UiCall::BlePasswordRequest: return "BlePasswordRequest";
    case UiCall::BleError: return "BleError";
    case UiCall::RereadProgress: return "RereadProgress";
    case UiCall::UnitReread: return "UnitReread";
    case UiCall::RereadFailed: return "RereadFailed";
    }
    // Reached only by a value outside the enumerators, since the switch names each one.
    return "?";
}

namespace {

auto isCall(UiCall call)
{
    // Captures by value, as the predicate outlives this function's parameter.
    return [call](const UiEvent& e) { return e.call == call; };
}

}  // namespace

void RecordingLinkUi::record(UiEvent event)
{
    log_.append(event);
}

std::vector<UiEvent> RecordingLinkUi::events() const
{
    return log_.entries();
}

std::vector<UiCall> RecordingLinkUi::calls() const
{
    std::vector<UiCall> out;
    for (const auto& e : log_.entries())
        out.push_back(e.call);
    return out;
}

int RecordingLinkUi::count(UiCall call) const
{
    return log_.count(isCall(call));
}

std::vector<int> RecordingLinkUi::progressValues() const
{
    std::vector<int> out;
    // Firmware, backup and reread progress are left out.
    for (const auto& e : log_.entries())
        if (e.call == UiCall::ReadoutProgress)
            out.push_back(e.value);
    return out;
}

bool RecordingLinkUi::allCalledFrom(std::thread::id thread) const
{
    // Both iterators must come from this one copy; an empty log gives true.
    const auto all = log_.entries();
    return std::all_of(all.begin(), all.end(), [thread](const UiEvent& e) { return e.thread == thread; });
}

void RecordingLinkUi::clear()
{
    log_.clear();
}

bool RecordingLinkUi::waitFor(UiCall call, int times, std::chrono::milliseconds timeout) const
{
    // Entries logged before the wait count too, back to the last clear. Called from inside a hook
    // it can only time out, as that hook is still running.
    return log_.waitForCount(isCall(call), times, timeout);
}

std::optional<std::string> RecordingLinkUi::chooseIRExportFile(const std::string& suggestedName)
{
    // Must come before the lock: the hook runs in here and may call setExportChoice, which would
    // deadlock on a held mutex_. An answer set that way is the one returned below.
    record({UiCall::IRExportDialog, 0, suggestedName});
    std::lock_guard lock(mutex_);
    return exportChoice_;
}

void RecordingLinkUi::setExportChoice(std::optional<std::string> path)
{
    std::lock_guard lock(mutex_);
    exportChoice_ = std::move(path);
}

std::vector<std::string> RecordingLinkUi::texts(UiCall call) const
{
    std::vector<std::string> out;
    for (const auto& e : log_.entries())
        if (e.call == call)
            out.push_back(e.text);
    return out;
}

void RecordingLinkUi::setHook(std::function<void(const UiEvent&)> hook)
{
    // A call already under way may still run the previous hook, which append copied.
    log_.setHook(std::move(hook));
}

}  // namespace irr::sim
