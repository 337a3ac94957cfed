// The USB task on its own thread against the simulated unit: plug-in, read-out,
// live edits, commands, recovery mode, unplug and close.
#include "link/core/WireCodes.h"
#include "link/usb/UsbLinkTask.h"
#include "support/UsbTaskRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <functional>
#include <thread>

namespace irr::link {
namespace {

using namespace std::chrono_literals;
using sim::Report;
using sim::ReplyFault;
using sim::SimulatedUnit;
using sim::UiCall;
using sim::eventually;
using Bytes = std::vector<Byte>;

// Runs the USB task on a thread of its own and drives it from the test thread through the
// simulated unit and the link state. The tests plug, unplug or edit, then wait for a report or UI
// call before they check anything, since the task reacts in its own time. Edits are made in the
// shared images, commands go through the state's queue, and jobs handed on by the task are
// collected here under a mutex. Starting means plugging in and launching the task; stopping has to
// come before the collected jobs are destroyed.
struct RecordingJobs : JobRunner {
    std::mutex mutex;
    std::vector<Command> jobs;
    void runUsbJob(const Command& cmd, UsbJobContext&) override
    {
        std::lock_guard lock(mutex);
        jobs.push_back(cmd);
    }
    // Returns a copy made under the lock, so the caller can look at it while the task's thread
    // adds more.
    std::vector<Command> taken()
    {
        std::lock_guard lock(mutex);
        return jobs;
    }
};

// The first n bytes after the report id: the command code, then its arguments.
Bytes head(const Report& r, int n) { return sim::frameHead(r, n); }

class UsbTaskTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void start() { UsbTaskRig::start(jobs); }
    // The task calls into jobs, a member that is destroyed before the rig it derives from, so the
    // thread must have ended by then. Some tests stop the task themselves, so stopping a second
    // time has to be harmless.
    void TearDown() override { stop(); }

    void connect() { ASSERT_TRUE(plugInAndStart(jobs)); }
    // Waits for `n` reports after `from`, then a few quiet passes, and returns them.
    std::vector<Report> reportsAfter(std::size_t from, std::size_t n)
    {
        // The wait is for a total, not an increase. With n = 0 that total is already there, and
        // the call becomes a check that nothing more is sent.
        EXPECT_TRUE(unit.waitForReports(from + n));
        std::this_thread::sleep_for(30ms);  // many passes: nothing more may follow
        return reportsSince(from);
    }

    RecordingJobs jobs;
};

TEST_F(UsbTaskTest, ReadsTheUnitOutRequestByRequest)
{
    connect();
    const auto reports = unit.reports();
    // Builds the whole conversation of 1 + 200 + 2048 + 2 + 1 = 2252 reports in order. A missing,
    // repeated or swapped request shows up at its index.
    std::vector<Bytes> expected{{0x11}};
    for (int slot = 0; slot < 200; ++slot)
        expected.push_back({0x0A, static_cast<Byte>(slot)});
    for (int p = 0; p < 128; ++p)
        for (int b = 0; b < 16; ++b)
            expected.push_back({0x0F, static_cast<Byte>(p), static_cast<Byte>(b)});
    expected.push_back({0x19, 0});
    expected.push_back({0x19, 1});
    expected.push_back({0x13, 5, 1});
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(reports[i][0], 0) << i;
        Bytes want = expected[i];
        // Pads the short requests with zeros for the comparison: {0x11} becomes 11 00 00. The
        // check after it covers the rest of the report from the first byte behind the request's
        // own.
        want.resize(3);
        ASSERT_EQ(head(reports[i], 3), want) << "report " << i;
        ASSERT_TRUE(std::all_of(reports[i].begin() + 1 + static_cast<std::ptrdiff_t>(expected[i].size()), reports[i].end(),
                                [](Byte b) { return b == 0; }))
            << "report " << i;
    }

    const sim::UnitData unitData = unit.data();
    state.withImages([&](const LinkImages& im) {
        EXPECT_EQ(im.PresetBank, unitData.bank);
        EXPECT_EQ(im.CurPresetNo, 5);
        EXPECT_EQ(im.Preset, unitData.bank[5]);
        // The task finds edits by comparing the two copies, so they must start out equal, or the
        // first pass would send blocks nobody changed.
        EXPECT_EQ(im.PresetSent, im.Preset);
        EXPECT_EQ(im.Settings, unitData.settings);
        // The sent copy holds the settings as reported before the map was read.
        EXPECT_TRUE(std::equal(im.SettingsSent.bytes().begin(), im.SettingsSent.bytes().begin() + 24,
                               unitData.settings.bytes().begin()));
        EXPECT_TRUE(std::all_of(im.SettingsSent.bytes().begin() + 24, im.SettingsSent.bytes().end(),
                                [](Byte b) { return b == 0; }));
        EXPECT_EQ(im.IRNames, unitData.irNames);
        EXPECT_EQ(im.irNameText(1), "Cab 1");
        EXPECT_EQ(im.irNameText(2), "");
        // The version field is kept whole, four characters and twelve zero bytes, and not cut at
        // the first zero.
        EXPECT_EQ(im.HWVersion, std::string("1.50") + std::string(12, '\0'));
        EXPECT_EQ(im.SerialNo, "SN0123456789");
    });
    std::vector<int> progress;
    for (int p = 1; p <= 128; ++p)
        progress.push_back(p);
    EXPECT_EQ(ui.progressValues(), progress);
    EXPECT_EQ(ui.calls().front(), UiCall::ReadoutStart);
    EXPECT_EQ(ui.calls().back(), UiCall::Connected);
    EXPECT_EQ(state.connState(), connUsb);
    EXPECT_EQ(unit.data().current, 5);
    // Nothing was edited, so nothing more is sent.
    EXPECT_EQ(reportsAfter(reports.size(), 0).size(), 0u);
}

TEST_F(UsbTaskTest, OldFirmwareIsRefusedAfterTheSettingsRequest)
{
    unit.withData([](sim::UnitData& d) { d.version = "1.49"; });
    unit.plugIn();
    start();
    ASSERT_TRUE(ui.waitFor(UiCall::FirmwareRefused));
    const auto events = ui.events();
    EXPECT_EQ(events.back().text, "Current firmware version is 1.49. Require 1.50 or higher!");
    EXPECT_EQ(reportsAfter(0, 1).size(), 1u);
    EXPECT_EQ(head(unit.reports()[0], 1), Bytes{0x11});
    EXPECT_EQ(ui.count(UiCall::Connected), 0);
    // The refused unit still holds the link: it stays open until it is unplugged or the task
    // stops.
    EXPECT_EQ(state.connState(), connUsb);
    // Edits stay with the editor; the refused unit gets nothing.
    state.withImages([](LinkImages& im) { im.Preset.Gate.MixL = 3; });
    EXPECT_EQ(reportsAfter(1, 0).size(), 0u);
}

TEST_F(UsbTaskTest, AGateEditIsOneReportInOnePass)
{
    connect();
    const std::size_t before = unit.reportCount();
    const Byte gate[10] = {1, 0, 40, 10, 25, 90, 41, 11, 26, 91};
    // All ten bytes change within one withImages call, so the task is to see one finished edit and
    // not a series of partial ones.
    state.withImages([&](LinkImages& im) { std::memcpy(&im.Preset.Gate, gate, sizeof gate); });
    const auto sent = reportsAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    // Report id, gate command and block flag, then the block's ten bytes. The remainder up to 65
    // bytes must be zero.
    Bytes expected{0x00, 0x30, 0x00};
    expected.insert(expected.end(), gate, gate + 10);
    expected.resize(65, 0);
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].end()), expected);
    const sim::UnitData after = unit.data();
    EXPECT_EQ(std::memcmp(&after.live.Gate, gate, sizeof gate), 0);
}

// A change the unit refuses once is sent again; refused twice, the editor's
// copies (which count it as sent) are no longer the unit's: the failure
// screen says so and nothing more goes out until the unit is read anew.
TEST_F(UsbTaskTest, AFrameRefusedTwiceHoldsTheLinkWithTheFailureScreen)
{
    connect();
    auto refusals = std::make_shared<std::atomic<int>>(1);
    unit.setReplyFault(sim::ReplyFault::Nak);
    // fetch_sub returns the value before the subtraction. Starting at 1, the first gate frame sees
    // 1 and is refused, and its retry sees 0 and passes. The command is compared first, so other
    // frames do not use up refusals. The counter is atomic because the test sets it anew while the
    // task is running.
    unit.setFaultFilter([refusals](const Report& r) { return r[1] == cmdGateBlock && refusals->fetch_sub(1) > 0; });
    state.withImages([](LinkImages& im) { im.Preset.Gate.MixR = 33; });
    ASSERT_TRUE(eventually([&] { return unit.data().live.Gate.MixR == 33; }));
    EXPECT_EQ(ui.count(UiCall::ReadoutFailed), 0);

    // Two refusals cover the frame and its one retry, so this edit never reaches the unit.
    refusals->store(2);
    state.withImages([](LinkImages& im) { im.Preset.Gate.MixR = 44; });
    ASSERT_TRUE(ui.waitFor(UiCall::ReadoutFailed));
    EXPECT_EQ(ui.texts(UiCall::ReadoutFailed).back(), UsbLinkTask::lostFrameText());
    const std::size_t sent = unit.reportCount();
    // An edit and a command, to show that both ways of sending are held. The queue still accepts
    // the command because the link itself is up.
    state.withImages([](LinkImages& im) { im.Preset.Reverb.Wet = 12; });
    ASSERT_TRUE(state.queue(pcSavePreset));
    expectReportCountStays(sent);
    EXPECT_NE(unit.data().live.Gate.MixR, 44);
}

TEST_F(UsbTaskTest, AKnobThatKeepsTurningSendsOncePerPassAndEndsOnItsLastValue)
{
    // Set before connect, which starts the task.
    timing.afterPass = Millis{40};
    connect();
    const std::size_t before = unit.reportCount();
    const auto t0 = std::chrono::steady_clock::now();
    Byte value = 0;
    for (int step = 0; step < 60; ++step) {
        state.withImages([&](LinkImages& im) { im.Preset.Gate.MixL = ++value; });
        std::this_thread::sleep_for(3ms);
    }
    const auto turned = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(eventually([&] { return unit.data().live.Gate.MixL == value; }));
    const auto sent = reportsAfter(unit.reportCount(), 0);
    const auto frames = reportsSince(before);
    // A pass waits 40 ms after it sent: a busier machine only makes the passes fewer.
    const auto passes = std::chrono::duration_cast<Millis>(turned) / timing.afterPass + 2;
    EXPECT_GE(frames.size(), 2u);
    EXPECT_LE(frames.size(), static_cast<std::size_t>(passes));
    EXPECT_TRUE(sent.empty());
    for (const Report& r : frames)
        EXPECT_EQ(r[1], 0x30);
    // The block's data starts at byte 3, behind the report id, the command and the flag.
    EXPECT_EQ(frames.back()[3 + offsetof(TGate, MixL)], value);  // the last value went out, and nothing after it
}

TEST_F(UsbTaskTest, ATempoChangeBringsModulationAndDelayAlong)
{
    // Both blocks must be switched on before the read-out: a bypassed one is not sent along with a
    // tempo change.
    unit.withData([](sim::UnitData& d) {
        d.bank[5].Modu.Bypass = 0;
        d.bank[5].Delay.Bypass = 0;
    });
    connect();
    std::size_t before = unit.reportCount();
    state.withImages([](LinkImages& im) { im.Preset.General.BPM = 140; });
    auto sent = reportsAfter(before, 3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(head(sent[0], 2), (Bytes{0x35, 0x00}));
    EXPECT_EQ(sent[0][8], 140);
    EXPECT_EQ(head(sent[1], 2), (Bytes{0x34, 0x00}));
    EXPECT_EQ(head(sent[2], 2), (Bytes{0x36, 0x00}));

    // With the delay bypassed only the modulation follows; a synced rate that
    // changed with the tempo goes again on the next pass, with the editor's flag.
    state.BlockFrameFlag = 1;
    before = unit.reportCount();
    // The bypass is written to the sent copy too, so it does not count as an edit and causes no
    // delay frame of its own. Only the tempo and the modulation rate are left as differences.
    state.withImages([](LinkImages& im) {
        im.Preset.Delay.Bypass = 1;
        im.PresetSent.Delay.Bypass = 1;
        im.Preset.General.BPM = 150;
        im.Preset.Modu.ChRate = 321;
    });
    sent = reportsAfter(before, 3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(head(sent[0], 1), Bytes{0x35});
    EXPECT_EQ(head(sent[1], 2), (Bytes{0x34, 0x00}));
    EXPECT_EQ(head(sent[2], 2), (Bytes{0x34, 0x01}));
    EXPECT_EQ(unit.data().live.Modu.ChRate, 321);
}

TEST_F(UsbTaskTest, QueuedCommandsAreServedInOrderAndNoneIsLost)
{
    connect();
    const std::size_t before = unit.reportCount();
    ASSERT_TRUE(state.queue(pcSelectPreset, 9, 1));
    ASSERT_TRUE(state.queue(pcSetPCMapEntry, 4, 77));
    ASSERT_TRUE(state.queue(pcSavePreset));
    ASSERT_TRUE(state.queue(pcResetPreset, 128));  // refused argument: nothing sent
    ASSERT_TRUE(state.queue(pcExportIR, 17, 0, "slot17.wav"));
    ASSERT_TRUE(state.queue(pcGoodbye));
    // Six commands give four reports: the reset is dropped for its argument, and the export goes
    // to the job runner.
    const auto sent = reportsAfter(before, 4);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(head(sent[0], 3), (Bytes{0x13, 9, 1}));
    EXPECT_EQ(head(sent[1], 3), (Bytes{0x20, 4, 77}));
    // The save carries 5, the preset selected by the read-out, although the select of 9 was sent
    // before it.
    EXPECT_EQ(head(sent[2], 2), (Bytes{0x10, 5}));
    EXPECT_EQ(head(sent[3], 1), Bytes{0x38});
    const auto taken = jobs.taken();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].number, pcExportIR);
    EXPECT_EQ(taken[0].CmdArg1(), 17);
    EXPECT_EQ(taken[0].CmdFileName, "slot17.wav");
    EXPECT_TRUE(eventually([&] { return state.commandsIdle(); }));
}

TEST_F(UsbTaskTest, IRNamesCanBeReadAgainOnRequest)
{
    connect();
    // Changed behind the task's back after the read-out, so only reading the names again can bring
    // it into the images.
    unit.withData([](sim::UnitData& d) { d.irNames[2][0] = 'N'; });
    const int refreshes = ui.count(UiCall::RefreshIRLists);
    const std::size_t before = unit.reportCount();
    ASSERT_TRUE(state.queue(pcGetIRNames));
    ASSERT_TRUE(ui.waitFor(UiCall::RefreshIRLists, refreshes + 1));
    // One request per slot and nothing else: neither settings nor presets are read again.
    EXPECT_EQ(unit.reportCount() - before, 200u);
    state.withImages([](const LinkImages& im) { EXPECT_EQ(im.irNameText(2), "N"); });
}

TEST_F(UsbTaskTest, UnplugDuringTheReadoutEndsOnTheWaitingScreenAndReadsAgainNextTime)
{
    // After 1 settings request and 200 names, 299 preset blocks are left: 18 whole presets and 11
    // blocks of the next. The bank must still be blank afterwards, although preset 0 had been read
    // completely.
    unit.unplugAfterReports(500);
    unit.plugIn();
    start();
    ASSERT_TRUE(ui.waitFor(UiCall::Splash));
    EXPECT_EQ(ui.calls().back(), UiCall::Splash);
    EXPECT_EQ(ui.count(UiCall::Connected), 0);
    EXPECT_EQ(state.connState(), connNone);
    EXPECT_TRUE(state.PoolReady);
    EXPECT_EQ(unit.devicesOpen(), 0);
    state.withImages([](const LinkImages& im) {
        EXPECT_EQ(im.PresetBank[0], TPresetConfig{});
        EXPECT_EQ(im.HWVersion, "");
    });
    // Without a link the queue turns commands away, so none can wait there for the next unit.
    EXPECT_FALSE(state.queue(pcSavePreset));

    unit.plugIn();
    ASSERT_TRUE(ui.waitFor(UiCall::Connected));
    // One open per plug-in: the one cut short and the complete one.
    EXPECT_EQ(unit.opens(), 2);
    state.withImages([&](const LinkImages& im) { EXPECT_EQ(im.PresetBank, unit.data().bank); });
}

TEST_F(UsbTaskTest, AFailedReadoutSaysSoAndWaitsForTheNextPlugIn)
{
    unit.setReplyFault(ReplyFault::Silent);
    // Matches the retry as well, so the read-out fails for good at block 5 of preset 3.
    unit.setFaultFilter([](const Report& r) { return r[1] == 0x0F && r[2] == 3 && r[3] == 5; });
    unit.plugIn();
    start();
    ASSERT_TRUE(ui.waitFor(UiCall::ReadoutFailed));
    const std::size_t after = unit.reportCount();
    state.withImages([](LinkImages& im) { im.Preset.Gate.MixL = 3; });
    EXPECT_EQ(reportsAfter(after, 0).size(), 0u);  // no edits to a half-read unit
    EXPECT_EQ(ui.count(UiCall::Connected), 0);

    unit.setReplyFault(ReplyFault::None);
    // Ending the fault alone is not enough: the failed unit is read again only after it was
    // unplugged and plugged in.
    unit.unplug();
    ASSERT_TRUE(ui.waitFor(UiCall::Splash));
    unit.plugIn();
    ASSERT_TRUE(ui.waitFor(UiCall::Connected));
}

TEST_F(UsbTaskTest, UnplugWhileEditingEndsOnTheWaitingScreen)
{
    connect();
    ASSERT_TRUE(state.queue(pcExportPreset, 0, 0, "a.bkp"));
    state.withImages([](LinkImages& im) { im.Preset.Reverb.Wet = 1; });
    unit.unplug();
    ASSERT_TRUE(ui.waitFor(UiCall::Splash));
    EXPECT_EQ(state.connState(), connNone);
    // The mailbox ends empty whether or not the export was handed over before the unplug; no
    // command is left for the next unit.
    EXPECT_EQ(state.pendingCount(), 0u);
    EXPECT_TRUE(eventually([&] { return state.commandsIdle() && state.PoolReady; }));
    EXPECT_EQ(unit.devicesOpen(), 0);
}

TEST_F(UsbTaskTest, TheDeviceIsClosedBeforeTheLinkIsAnnouncedDown)
{
    // Stands between the task and the simulated unit and notes, at each device's close, whether
    // the state still says USB. The counters are atomic since the task's thread raises them and
    // the test reads them.
    struct WatchingBus : HidBus {
        SimulatedUnit& unit;
        LinkState& state;
        std::atomic<int> closedWhileUp{0};
        std::atomic<int> closedAfterDown{0};
        WatchingBus(SimulatedUnit& u, LinkState& s) : unit(u), state(s) {}
        std::vector<HidDeviceInfo> enumerate(std::uint16_t v, std::uint16_t p) override { return unit.enumerate(v, p); }
        HidOpenResult open(const HidDeviceInfo& info) override
        {
            // Passes each call on to the real device, which it owns. The bus is held as a bare
            // pointer, so it has to outlive the devices it opened.
            struct Watched : HidDevice {
                std::unique_ptr<HidDevice> inner;
                WatchingBus* bus;
                bool closed = false;
                int write(std::span<const std::uint8_t, 65> r) override { return inner->write(r); }
                int read(std::span<std::uint8_t, 64> r, Millis t) override { return inner->read(r, t); }
                void close() override
                {
                    // Only the first close of a device counts, so a repeated one cannot distort
                    // the totals. The conditional picks which of the two counters is raised.
                    if (!closed)
                        ++(bus->state.connState() == connUsb ? bus->closedWhileUp : bus->closedAfterDown);
                    closed = true;
                    inner->close();
                }
            };
            HidOpenResult r = unit.open(info);
            // A failed open has no device to wrap, and its result is passed on unchanged.
            if (r.device) {
                auto w = std::make_unique<Watched>();
                w->inner = std::move(r.device);
                w->bus = this;
                r.device = std::move(w);
            }
            return r;
        }
    } bus(unit, state);

    unit.plugIn();
    // This test runs a task of its own on the watching bus instead of the rig's, so it sets the
    // flag itself.
    state.PoolReady = true;
    UsbLinkTask watched(state, bus, ui, jobs, timing);
    std::thread t([&] { watched.run(); });
    ASSERT_TRUE(ui.waitFor(UiCall::Connected));
    unit.unplug();
    ASSERT_TRUE(ui.waitFor(UiCall::Splash));
    unit.plugIn();
    ASSERT_TRUE(ui.waitFor(UiCall::Connected, 2));
    state.requestStop();  // closing with the unit connected
    t.join();
    // Two devices were opened: the first is closed after the unplug, the second by the stop.
    EXPECT_EQ(bus.closedWhileUp.load(), 2);
    EXPECT_EQ(bus.closedAfterDown.load(), 0);
    EXPECT_EQ(state.connState(), connNone);
}

TEST_F(UsbTaskTest, RecoveryModeGetsTheFirmwarePageAndNoReadout)
{
    unit.setProductString("BLUMO:IR II Recovery");
    unit.plugIn();
    start();
    ASSERT_TRUE(ui.waitFor(UiCall::RecoveryPage));
    EXPECT_EQ(state.connState(), connUsb);
    EXPECT_EQ(reportsAfter(0, 0).size(), 0u);
    // The page is the only thing shown: no read-out start and no connected screen.
    EXPECT_EQ(ui.calls(), std::vector<UiCall>{UiCall::RecoveryPage});
    // The mailbox is served as usual: the firmware job is the recovery page's.
    ASSERT_TRUE(state.queue(pcFirmware, 0, 0, ""));
    EXPECT_TRUE(eventually([&] { return jobs.taken().size() == 1; }));
    EXPECT_EQ(jobs.taken()[0].number, pcFirmware);
}

TEST_F(UsbTaskTest, TheRecoveryMarkerIsCaseSensitive)
{
    unit.setProductString("BLUMO:IR II recovery");
    // Success here means the unit went through the normal read-out, although its name differs from
    // the marker only in the small r.
    connect();
    EXPECT_EQ(ui.count(UiCall::RecoveryPage), 0);
}

TEST_F(UsbTaskTest, AUnitThisUserMayNotOpenIsReportedOnceAndOpenedWhenAllowed)
{
    unit.setOpenDenied(true);
    unit.plugIn();
    start();
    ASSERT_TRUE(ui.waitFor(UiCall::UsbAccessProblem));
    const int searched = unit.searches();
    // Counts searches rather than time, so a slow machine cannot make the check pass before the
    // task has looked again.
    ASSERT_TRUE(eventually([&] { return unit.searches() >= searched + 5; }));  // many search passes
    EXPECT_EQ(ui.count(UiCall::UsbAccessProblem), 1);
    const auto text = ui.events().front().text;
    EXPECT_NE(text.find("scripts/setup.sh"), std::string::npos);
    EXPECT_NE(text.find("plug it in again"), std::string::npos);
    EXPECT_EQ(state.connState(), connNone);
    EXPECT_EQ(unit.reportCount(), 0u);

    unit.setOpenDenied(false);  // e.g. the rule took effect on a re-plug
    ASSERT_TRUE(ui.waitFor(UiCall::Connected));
}

TEST_F(UsbTaskTest, NothingHappensOnUsbWhileBluetoothHoldsTheLink)
{
    // Set before the task starts, so that its first look at the link already finds it taken.
    state.setConnState(connBle);
    unit.plugIn();
    start();
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(unit.opens(), 0);
    state.setConnState(connNone);
    ASSERT_TRUE(ui.waitFor(UiCall::Connected));
}

TEST_F(UsbTaskTest, ClosingServesTheGoodbyeFirstAndClosesTheUnit)
{
    connect();
    state.PoolReady = false;  // hold the pass so both land before the task looks
    ASSERT_TRUE(state.queue(pcSavePreset));
    ASSERT_TRUE(state.queue(pcGoodbye));
    state.PoolReady = true;
    // Called right after queueing: the stop must not overtake the two commands, and the save has
    // to go out before the goodbye.
    stop();
    EXPECT_EQ(unit.data().goodbyes, 1);
    const auto reports = unit.reports();
    EXPECT_EQ(head(reports[reports.size() - 2], 1), Bytes{0x10});
    EXPECT_EQ(head(reports.back(), 1), Bytes{0x38});
    EXPECT_EQ(state.connState(), connNone);
}

// A unit that is plugged in but not being edited: the window's close still says goodbye to it.
struct UnitNotEdited {
    const char* what;
    std::function<void(SimulatedUnit&)> prepare;
    UiCall shown;
};

void PrintTo(const UnitNotEdited& c, std::ostream* os) { *os << c.what; }

class UsbGoodbyeTest : public UsbTaskTest, public ::testing::WithParamInterface<UnitNotEdited> {};

TEST_P(UsbGoodbyeTest, ClosingSendsTheGoodbyeAloneAndClosesTheUnit)
{
    // The unit must be prepared before it is plugged in, because the version, the product string
    // or the faulty block decides which screen comes up.
    GetParam().prepare(unit);
    unit.plugIn();
    start();
    ASSERT_TRUE(ui.waitFor(GetParam().shown));
    const std::size_t before = unit.reportCount();
    state.withImages([](LinkImages& im) { im.Preset.Gate.MixL = 3; });  // an edit that must stay home
    ASSERT_TRUE(state.queue(pcGoodbye));
    // Waits for the goodbye to be served before stopping, so this covers the held link itself and
    // not the last commands of a stop.
    ASSERT_TRUE(eventually([&] { return state.commandsIdle(); }));
    stop();
    const auto sent = reportsSince(before);
    ASSERT_EQ(sent.size(), 1u);
    sim::expectFrame(sent[0], Bytes{0x00, 0x38}, "goodbye");
    EXPECT_EQ(state.connState(), connNone);
}

INSTANTIATE_TEST_SUITE_P(
    Units, UsbGoodbyeTest,
    ::testing::Values(
        UnitNotEdited{"refusedFirmware",
                      [](SimulatedUnit& u) { u.withData([](sim::UnitData& d) { d.version = "1.49"; }); },
                      UiCall::FirmwareRefused},
        UnitNotEdited{"readoutFailed",
                      [](SimulatedUnit& u) {
                          u.setReplyFault(ReplyFault::Silent);
                          // Silences all blocks of preset 1. The read-out already ends at the
                          // first of them, after preset 0 was read whole.
                          u.setFaultFilter([](const Report& r) { return r[1] == 0x0F && r[2] == 1; });
                      },
                      UiCall::ReadoutFailed},
        UnitNotEdited{"recoveryMode", [](SimulatedUnit& u) { u.setProductString("BLUMO:IR II Recovery"); },
                      UiCall::RecoveryPage}),
    [](const ::testing::TestParamInfo<UnitNotEdited>& p) { return std::string(p.param.what); });

TEST_F(UsbTaskTest, ClosingDuringASilentReadoutDoesNotWaitForTheTimeOuts)
{
    timing.replyShort = Millis{60000};  // beyond the stop's bound: only the stop can end the wait
    unit.setReplyFault(ReplyFault::Silent);
    unit.plugIn();
    start();
    // The settings request is out and unanswered, so the stop meets the task inside its 60 s wait.
    ASSERT_TRUE(unit.waitForReports(1));
    stop();  // asserts a prompt end
    // A read-out ended by closing is not reported as a failed one.
    EXPECT_EQ(ui.count(UiCall::ReadoutFailed), 0);
}

TEST_F(UsbTaskTest, ClosingWithNoUnitEndsAtOnce)
{
    // Set before the start, so the pause after the first search would last a minute if the stop
    // did not end it.
    timing.usbSearch = Millis{60000};  // beyond the stop's bound
    start();
    ASSERT_TRUE(eventually([&] { return unit.searches() > 0; }));  // now in the wait before the next search
    stop();
}

}  // namespace
}  // namespace irr::link
