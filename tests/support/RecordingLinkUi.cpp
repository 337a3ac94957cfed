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
    }
    return "?";
}

void RecordingLinkUi::record(UiEvent event)
{
    std::function<void(const UiEvent&)> hook;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        hook = hook_;
    }
    changed_.notify_all();
    if (hook)
        hook(event);
}

std::vector<UiEvent> RecordingLinkUi::events() const
{
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<UiCall> RecordingLinkUi::calls() const
{
    std::lock_guard lock(mutex_);
    std::vector<UiCall> out;
    for (const auto& e : events_)
        out.push_back(e.call);
    return out;
}

int RecordingLinkUi::count(UiCall call) const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const UiEvent& e) { return e.call == call; }));
}

std::vector<int> RecordingLinkUi::progressValues() const
{
    std::lock_guard lock(mutex_);
    std::vector<int> out;
    for (const auto& e : events_)
        if (e.call == UiCall::ReadoutProgress)
            out.push_back(e.value);
    return out;
}

void RecordingLinkUi::clear()
{
    std::lock_guard lock(mutex_);
    events_.clear();
}

bool RecordingLinkUi::waitFor(UiCall call, int times, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return std::count_if(events_.begin(), events_.end(), [&](const UiEvent& e) { return e.call == call; }) >= times;
    });
}

std::optional<std::string> RecordingLinkUi::chooseIRExportFile(const std::string& suggestedName)
{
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
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.call == call)
            out.push_back(e.text);
    return out;
}

void RecordingLinkUi::setHook(std::function<void(const UiEvent&)> hook)
{
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

}  // namespace irr::sim
