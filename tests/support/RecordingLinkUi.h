#pragma once
// A LinkUi that records every call, in order, for tests to look at; it can be
// called from any thread and notes which one made each call. Tests wait on it
// for the calls a link task makes.

#include "link/core/LinkUi.h"
#include "support/CallLog.h"
#include "support/HangBound.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace irr::sim {

enum class UiCall {
    Splash,
    RecoveryPage,
    ReadoutStart,
    FirmwareRefused,
    ReadoutProgress,
    ReadoutFailed,
    Connected,
    RefreshIRLists,
    UsbAccessProblem,
    IRExportDialog,  // text: the suggested file name
    IRJobFailed,
    FirmwareProgress,     // value and maximum
    FirmwareFileProblem,  // text: the file label's new text
    FirmwareFailed,       // text: the message
    BackupProgress,       // value and maximum
    BackupExported,
    BackupImported,
    BackupFailed,         // text: the message
    BleReadoutStart,
    BleFirmwareRefused,   // text: the refusal
    BleConnected,
    BlePresetDownloaded,
    BleUsbBusy,           // text: the message
    BlePasswordRequest,
    BleError,             // text: the message
    RereadProgress,       // value and maximum (the thin bar)
    UnitReread,
    RereadFailed,         // text: the message after a reset's read-back
};

struct UiEvent {
    UiCall call;
    int value = 0;
    std::string text;
    double maximum = 0;
    std::thread::id thread = std::this_thread::get_id();  // the caller's: events are made in the call
};

const char* toString(UiCall call);

class RecordingLinkUi : public link::LinkUi {
public:
    void showSplash() override { record({UiCall::Splash, 0, {}}); }
    void showRecoveryPage() override { record({UiCall::RecoveryPage, 0, {}}); }
    void showReadoutStart() override { record({UiCall::ReadoutStart, 0, {}}); }
    void showFirmwareRefused(const std::string& text) override { record({UiCall::FirmwareRefused, 0, text}); }
    void showReadoutProgress(int value) override { record({UiCall::ReadoutProgress, value, {}}); }
    void showReadoutFailed(const std::string& text) override { record({UiCall::ReadoutFailed, 0, text}); }
    void showConnected() override { record({UiCall::Connected, 0, {}}); }
    void refreshIRLists() override { record({UiCall::RefreshIRLists, 0, {}}); }
    void showUsbAccessProblem(const std::string& text) override { record({UiCall::UsbAccessProblem, 0, text}); }
    std::optional<std::string> chooseIRExportFile(const std::string& suggestedName) override;
    void showIRJobFailed(const std::string& text) override { record({UiCall::IRJobFailed, 0, text}); }
    void showFirmwareProgress(int value, double maximum) override
    {
        record({UiCall::FirmwareProgress, value, {}, maximum});
    }
    void showFirmwareFileProblem(const std::string& text) override { record({UiCall::FirmwareFileProblem, 0, text}); }
    void showFirmwareFailed(const std::string& text) override { record({UiCall::FirmwareFailed, 0, text}); }
    void showBackupProgress(int value, int maximum) override
    {
        record({UiCall::BackupProgress, value, {}, static_cast<double>(maximum)});
    }
    void showBackupExported() override { record({UiCall::BackupExported, 0, {}}); }
    void showBackupImported() override { record({UiCall::BackupImported, 0, {}}); }
    void showBackupFailed(const std::string& text) override { record({UiCall::BackupFailed, 0, text}); }
    void showBleReadoutStart() override { record({UiCall::BleReadoutStart, 0, {}}); }
    void showBleFirmwareRefused(const std::string& text) override { record({UiCall::BleFirmwareRefused, 0, text}); }
    void showBleConnected() override { record({UiCall::BleConnected, 0, {}}); }
    void showBlePresetDownloaded() override { record({UiCall::BlePresetDownloaded, 0, {}}); }
    void showBleUsbBusy(const std::string& text) override { record({UiCall::BleUsbBusy, 0, text}); }
    void showBlePasswordRequest() override { record({UiCall::BlePasswordRequest, 0, {}}); }
    void showBleError(const std::string& text) override { record({UiCall::BleError, 0, text}); }
    void showRereadProgress(int value, int maximum) override
    {
        record({UiCall::RereadProgress, value, {}, static_cast<double>(maximum)});
    }
    void showUnitReread() override { record({UiCall::UnitReread, 0, {}}); }
    void showRereadFailed(const std::string& text) override { record({UiCall::RereadFailed, 0, text}); }

    // What the export dialog answers: a path, or nothing (cancelled, the default).
    void setExportChoice(std::optional<std::string> path);
    // The texts of every call of one kind, in order.
    std::vector<std::string> texts(UiCall call) const;

    std::vector<UiEvent> events() const;
    std::vector<UiCall> calls() const;
    int count(UiCall call) const;
    std::vector<int> progressValues() const;
    // True when every call so far came from `thread`.
    bool allCalledFrom(std::thread::id thread) const;
    void clear();

    // Waits until `call` has been made `times` times in all; false on time-out.
    bool waitFor(UiCall call, int times = 1, std::chrono::milliseconds timeout = kHangBound) const;

    // Runs inside every call, after recording it (on the calling thread).
    void setHook(std::function<void(const UiEvent&)> hook);

private:
    void record(UiEvent event);

    CallLog<UiEvent> log_;
    mutable std::mutex mutex_;  // guards exportChoice_
    std::optional<std::string> exportChoice_;
};

}  // namespace irr::sim
