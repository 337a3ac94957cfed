/*
 * Drives the USB task against the simulated unit and turns its behaviour into test checks. The
 * task loop runs on its own thread and shares the link state, the unit and the recording UI with
 * the test. The test acts by setting flags, plugging in or queueing commands, then waits for an
 * effect it can observe.
 */
#include "support/UsbTaskRig.h"

#include <gtest/gtest.h>

namespace irr::sim {

using namespace std::chrono_literals;

namespace {

link::Timing shortWaits(link::Millis search, link::Millis reply)
{
    link::Timing t;
    t.afterPass = link::Millis{2};
    t.usbSearch = search;
    t.replyShort = reply;
    t.replyPCMap = reply;
    return t;
}

}  // namespace

link::Timing fastUsbTiming()
{
    link::Timing t = shortWaits(link::Millis{2}, link::Millis{50});
    t.usbWhileBle = link::Millis{2};
    return t;
}

link::Timing widgetUsbTiming()
{
    return shortWaits(link::Millis{5}, link::Millis{500});
}

void expectFrame(const Report& report, std::span<const link::Byte> frame, const std::string& what)
{
    for (std::size_t i = 0; i < report.size(); ++i)
        EXPECT_EQ(report[i], i < frame.size() ? frame[i] : 0) << what << " byte " << i;
}

void UsbTaskRig::start(link::JobRunner& jobs, bool startUpOver)
{
    if (startUpOver)
        state.UIUpdating = false;
    state.PoolReady = true;
    // Replacing the pointer destroys any earlier task before thread.start joins its loop, so a
    // restart needs stop first.
    task = std::make_unique<link::UsbLinkTask>(state, unit, ui, jobs, timing);
    thread.start(state, [this] { task->run(); });
}

bool UsbTaskRig::plugInAndStart(link::JobRunner& jobs, UiCall call, std::chrono::milliseconds timeout)
{
    unit.plugIn();
    start(jobs);
    return ui.waitFor(call, 1, timeout);
}

bool UsbTaskRig::endStartUpAndPlugIn(std::chrono::milliseconds timeout)
{
    // Cleared before the unit appears, so the running task finds start-up over when it meets it.
    state.UIUpdating = false;
    unit.plugIn();
    return ui.waitFor(UiCall::Connected, 1, timeout);
}

void UsbTaskRig::stop()
{
    if (!thread.running())
        return;
    // The thread is joined first, so the open count below is read after the loop has returned.
    EXPECT_LT(thread.stop(), kHangBound);
    EXPECT_EQ(unit.devicesOpen(), 0);
}

std::chrono::milliseconds UsbTaskRig::runCommand(std::uint32_t number, link::Byte arg1, std::string file,
                                                 std::chrono::milliseconds timeout)
{
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(state.queue(number, arg1, 0, std::move(file)));
    EXPECT_TRUE(eventually([&] { return state.commandsIdle(); }, timeout));
    // Includes up to about a millisecond of polling delay from eventually.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
}

std::vector<Report> UsbTaskRig::reportsSince(std::size_t from) const
{
    const auto all = unit.reports();
    if (from > all.size())
        return {};
    // With five reports and from = 3 this copies indexes 3 and 4; from = 5 gives an empty list.
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

std::vector<int> UsbTaskRig::valuesOf(UiCall call) const
{
    std::vector<int> out;
    for (const auto& e : ui.events())
        if (e.call == call)
            out.push_back(e.value);
    return out;
}

void UsbTaskRig::expectReportCountStays(std::size_t count)
{
    // This is fifteen times the 2 ms afterPass that shortWaits sets.
    state.pause(link::Millis{30});
    EXPECT_EQ(unit.reportCount(), count);
}

}  // namespace irr::sim
