/*
 * Gives link tests one place to see what the user interface was told to show. Each Bluetooth
 * override builds an Entry and passes it to log(), and the constructor's hook sends the shared
 * calls the same way, so the order holds across both kinds. Counting and waiting go straight to
 * the CallLog member, while screens() and lastText() work on the vector that entries() returns.
 * Calls are matched by exact string, so a test must spell a name as the override does, without the
 * show prefix.
 */
#pragma once
// A recording LinkUi that also records the Bluetooth LE screens, with one log
// of every call in order (the shared calls arrive through the base's hook).

#include "support/CallLog.h"
#include "support/HangBound.h"
#include "support/RecordingLinkUi.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace irr::link::bletest {

struct Entry {
    std::string call;
    int value = 0;
    std::string text;

    // A call without a number or text keeps 0 and an empty string, so Entry("BleConnected")
    // compares by its name alone.
    Entry(std::string c, int v = 0, std::string t = {}) : call(std::move(c)), value(v), text(std::move(t)) {}
};

class BleUi : public sim::RecordingLinkUi {
public:
    BleUi()
    {
        // The lambda holds this, so the object must outlive any call that can reach the hook.
        setHook([this](const sim::UiEvent& e) { log(Entry(sim::toString(e.call), e.value, e.text)); });
    }

    void showBleReadoutStart() override { log(Entry("BleReadoutStart")); }
    void showBleFirmwareRefused(const std::string& text) override { log(Entry("BleFirmwareRefused", 0, text)); }
    void showBleConnected() override { log(Entry("BleConnected")); }
    void showBlePresetDownloaded() override { log(Entry("BlePresetDownloaded")); }
    void showBleUsbBusy(const std::string& text) override { log(Entry("BleUsbBusy", 0, text)); }
    void showBleLinkEnded(const std::string& text) override { log(Entry("BleLinkEnded", 0, text)); }
    void showBlePasswordRequest() override { log(Entry("BlePasswordRequest")); }
    void showBleError(const std::string& text) override { log(Entry("BleError", 0, text)); }
    void showUnitReread() override { log(Entry("UnitReread")); }

    std::vector<Entry> entries() const { return calls_.entries(); }
    // Calls in order without the progress steps.
    std::vector<std::string> screens() const
    {
        std::vector<std::string> out;
        for (const Entry& e : entries())
            if (e.call != "ReadoutProgress")
                out.push_back(e.call);
        return out;
    }
    int countOf(const std::string& call) const { return calls_.count(named(call)); }
    std::string lastText(const std::string& call) const
    {
        // Searching from the back finds the newest match. An empty result means either no such
        // call or a call that carried no text.
        const auto all = entries();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->call == call)
                return it->text;
        return {};
    }
    bool waitForCall(const std::string& call, int times = 1,
                     std::chrono::milliseconds timeout = sim::kHangBound) const
    {
        return calls_.waitForCount(named(call), times, timeout);
    }
    // Runs inside every call, after logging it, on the calling thread.
    void setCallHook(std::function<void(const Entry&)> hook) { calls_.setHook(std::move(hook)); }
    void clearLog() { calls_.clear(); }

private:
    static std::function<bool(const Entry&)> named(const std::string& call)
    {
        // The predicate refers to the caller's string instead of copying it, so it may be used
        // only while that string lives, as within one countOf() or waitForCall().
        return [&call](const Entry& e) { return e.call == call; };
    }
    void log(const Entry& e) { calls_.append(e); }

    sim::CallLog<Entry> calls_;
};

}  // namespace irr::link::bletest
