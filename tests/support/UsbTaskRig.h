#pragma once
// The USB task on its own thread against the simulated unit, with short
// waits, for tests of the task itself, its jobs and the editor end to end.
// A fixture derives from it (next to ::testing::Test) and calls stop() from
// TearDown, where a failed check still counts and the fixture's own job
// runners, which the task uses, still exist.

#include "link/core/LinkState.h"
#include "link/core/Timing.h"
#include "link/usb/UsbJobs.h"
#include "link/usb/UsbLinkTask.h"
#include "support/HangBound.h"
#include "support/RecordingLinkUi.h"
#include "support/SimulatedUnit.h"
#include "support/TaskThread.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace irr::sim {

// Waits short enough that a test of a silent or broken unit ends in
// milliseconds, long enough for a sanitized build to answer in time.
link::Timing fastUsbTiming();
// For tests that drive real widgets on their own thread while the task runs:
// a busy, sanitized process may keep the unit's answers waiting longer.
link::Timing widgetUsbTiming();

// Checks that `report` is `frame` and nothing but zeros after it; `what`
// names the report in a failure.
void expectFrame(const Report& report, std::span<const link::Byte> frame, const std::string& what = "report");

class UsbTaskRig {
public:
    UsbTaskRig() = default;
    UsbTaskRig(const UsbTaskRig&) = delete;
    UsbTaskRig& operator=(const UsbTaskRig&) = delete;

    // Starts the task with `jobs`. With `startUpOver`, the program's start-up
    // is taken as done, so edits are sent as soon as the unit is read out.
    void start(link::JobRunner& jobs, bool startUpOver = true);
    // Plugs the unit in, starts the task and waits until it reports `call`.
    // False when it never does.
    bool plugInAndStart(link::JobRunner& jobs, UiCall call = UiCall::Connected,
                        std::chrono::milliseconds timeout = kHangBound);
    // Ends the program's start-up, plugs the unit in (the task already
    // running) and waits until it is read out; false when it never is.
    bool endStartUpAndPlugIn(std::chrono::milliseconds timeout = kHangBound);
    // Stops the task and checks that it ends with the unit closed, before any
    // wait a test set beyond kHangBound could have ended it.
    void stop();

    // Queues one command, waits until it has been served, and returns how long that took.
    std::chrono::milliseconds runCommand(std::uint32_t number, link::Byte arg1 = 0, std::string file = {},
                                         std::chrono::milliseconds timeout = kHangBound);
    // Every report the unit has received since the `from`th.
    std::vector<Report> reportsSince(std::size_t from) const;
    // The values of every call of one kind, in order.
    std::vector<int> valuesOf(UiCall call) const;
    // Checks that the unit has received exactly `count` reports in all, after
    // enough quiet passes for a stray one to have gone out.
    void expectReportCountStays(std::size_t count);

    link::Timing timing = fastUsbTiming();
    link::LinkState state;
    SimulatedUnit unit;
    RecordingLinkUi ui;
    std::unique_ptr<link::UsbLinkTask> task;
    TaskThread thread;  // last, so it is stopped first of all should TearDown not have done it
};

}  // namespace irr::sim
