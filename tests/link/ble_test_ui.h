/*
 * Records user interface calls from any thread and lets a test count them, search them or block
 * until one arrives. Both the overrides and the base's hook end in log(), which appends under the
 * mutex, wakes the waiters and then runs the test's own hook. The readers take the same mutex, so
 * they see whole entries and a consistent order. A test that reacts to a call must install its
 * hook with setCallHook() before that call is made, since earlier entries are not replayed.
 */
#pragma once
// A recording LinkUi that also records the Bluetooth LE screens, with one log
// of every call in order (the shared calls arrive through the base's hook).

#include "support/RecordingLinkUi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace irr::link::bletest {

struct Entry {
    std::string call;
    int value = 0;
    std::string text;

    Entry(std::string c, int v = 0, std::string t = {}) : call(std::move(c)), value(v), text(std::move(t)) {}
};

class BleUi : public sim::RecordingLinkUi {
public:
    BleUi()
    {
        setHook([this](const sim::UiEvent& e) { log(Entry(sim::toString(e.call), e.value, e.text)); });
    }

    void showBleReadoutStart() override { log(Entry("BleReadoutStart")); }
    void showBleFirmwareRefused(const std::string& text) override { log(Entry("BleFirmwareRefused", 0, text)); }
    void showBleConnected() override { log(Entry("BleConnected")); }
    void showBlePresetDownloaded() override { log(Entry("BlePresetDownloaded")); }
    void showBleUsbBusy(const std::string& text) override { log(Entry("BleUsbBusy", 0, text)); }
    void showBlePasswordRequest() override { log(Entry("BlePasswordRequest")); }
    void showBleError(const std::string& text) override { log(Entry("BleError", 0, text)); }

    std::vector<Entry> entries() const
    {
        // The copy is made under the lock, so the caller can loop over the result while other
        // threads go on logging.
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // Calls in order without the progress steps.
    std::vector<std::string> screens() const
    {
        std::vector<std::string> out;
        for (const Entry& e : entries())
            if (e.call != "ReadoutProgress")
                out.push_back(e.call);
        return out;
    }
    int countOf(const std::string& call) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.call == call; }));
    }
    std::string lastText(const std::string& call) const
    {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->call == call)
                return it->text;
        return {};
    }
    bool waitForCall(const std::string& call, int times = 1,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so calls already in the log count towards
        // times. With times = 2 and one call logged earlier, a single new call ends the wait. On
        // timeout the result is false.
        return changed_.wait_for(lock, timeout, [&] {
            return std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.call == call; }) >= times;
        });
    }
    // Runs inside every call, after logging it, on the calling thread.
    void setCallHook(std::function<void(const Entry&)> hook)
    {
        std::lock_guard lock(mutex_);
        callHook_ = std::move(hook);
    }
    void clearLog()
    {
        // Only the entries go; the call hook stays installed. Later counts and waits start again
        // from zero.
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    void log(Entry e)
    {
        // The hook is copied under the lock but run after it is released. The mutex is not
        // recursive, so a hook that called entries() or countOf() with the lock held would
        // deadlock.
        std::function<void(const Entry&)> hook;
        {
            std::lock_guard lock(mutex_);
            entries_.push_back(e);
            hook = callHook_;
        }
        changed_.notify_all();
        if (hook)
            hook(e);
    }

    // Mutable because the const readers must lock it, and waitForCall() must also wait on the
    // condition variable.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Entry> entries_;
    std::function<void(const Entry&)> callHook_;
};

}  // namespace irr::link::bletest
