// The Bluetooth LE task on its own thread against the simulated unit in range:
// discovery, connection, the read-out message by message, the password, live
// edits as exact frames, commands, lost links and a unit that misbehaves.
#include "link/ble/ble_test_ui.h"
#include "link/ble/BleLinkTask.h"
#include "support/SimulatedBleUnit.h"
#include "support/TaskThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace irr::link {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<Byte>;
using bletest::BleUi;
using sim::SimulatedBleUnit;
using sim::eventually;

Timing fastTiming()
{
    Timing t;
    t.afterPass = Millis{2};
    t.bleSearch = Millis{2};
    t.bleWhileUsb = Millis{2};
    t.bleDiscovery = Millis{5};
    t.bleSettle = Millis{1};
    t.bleConnect = Millis{300};
    t.bleReply = Millis{300};
    t.bleRetryFirst = Millis{20};
    t.bleRetryMax = Millis{80};
    return t;
}

// Every request of a complete read-out of a unit whose start preset is `p`.
std::vector<Bytes> readoutRequests(Byte p)
{
    std::vector<Bytes> r{{7, 10, 20}, {1, 10, 20}};
    for (int n = 0; n < 200; ++n)
        r.push_back({2, static_cast<Byte>(n)});
    r.push_back({3, p});
    for (Byte c = 1; c < 8; ++c)
        r.push_back({3, p, c});
    for (int n = 0; n < 128; ++n)
        r.push_back({4, static_cast<Byte>(n)});
    r.push_back({5, p, 1});
    return r;
}

class BleTaskTest : public ::testing::Test {
protected:
    void start()
    {
        state.StopThreads = false;  // a test may start the task again after stop()
        state.UIUpdating = false;
        state.PoolReady = true;
        task = std::make_unique<BleLinkTask>(state, unit, ui, timing);
        thread.start(state, [this] { task->run(); });
    }
    // Stops the task and checks that it ends with the link dropped, before
    // any wait a test set beyond the hang bound could have ended it.
    void stop()
    {
        if (!thread.running())
            return;
        EXPECT_LT(thread.stop(), sim::kHangBound);
        EXPECT_FALSE(unit.linked());
    }
    void TearDown() override { stop(); }
    // Ends the task and forgets what was seen, for the next case of a table.
    void endForNextCase()
    {
        stop();
        ui.clearLog();
        unit.clearWrites();
        state.setConnState(connNone);
    }

    // The task tries again after a refused or ended link only long after the
    // test: what the unit was sent is then the one attempt's, however late
    // a loaded machine lets the test look.
    void noRetryWithinTheTest() { timing.bleRetryFirst = timing.bleRetryMax = Millis{60000}; }

    void connect()
    {
        start();
        ASSERT_TRUE(ui.waitForCall("BleConnected"));
        ASSERT_TRUE(eventually([&] { return state.PoolReady.load(); }));
    }
    // Waits for `n` more writes after `from`, then a few quiet passes, and returns them.
    std::vector<Bytes> writesAfter(std::size_t from, std::size_t n)
    {
        EXPECT_TRUE(unit.waitForWrites(from + n));
        std::this_thread::sleep_for(30ms);  // many passes: nothing more may follow
        auto all = unit.writes();
        return std::vector<Bytes>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }
    LinkImages images() const
    {
        auto copy = std::make_unique<LinkImages>();
        state.withImages([&](const LinkImages& i) { *copy = i; });
        return *copy;
    }
    void expectReadOut(const sim::UnitData& d)
    {
        const auto im = std::make_unique<LinkImages>(images());
        EXPECT_EQ(im->CurPresetNo, d.settings.StartFrom);
        EXPECT_TRUE(im->Settings == d.settings);
        EXPECT_TRUE(im->SettingsSent == im->Settings);
        EXPECT_EQ(im->HWVersion, std::string("1.50") + std::string(12, '\0'));
        EXPECT_EQ(im->SerialNo, d.serial);
        EXPECT_EQ(im->IRNames, d.irNames);
        for (int p = 0; p < kPresetCount; ++p) {
            const TPresetConfig& got = im->PresetBank[static_cast<std::size_t>(p)];
            if (p == d.settings.StartFrom) {
                EXPECT_TRUE(got == d.bank[static_cast<std::size_t>(p)]);
            } else {
                // Only the name is known; the preset is downloaded when selected.
                EXPECT_EQ(got.General.Version, 0) << p;
                EXPECT_EQ(got.nameText(), d.bank[static_cast<std::size_t>(p)].nameText()) << p;
            }
        }
        EXPECT_TRUE(im->Preset == d.bank[d.settings.StartFrom]);
        EXPECT_TRUE(im->PresetSent == im->Preset);
    }

    Timing timing = fastTiming();
    LinkState state;
    SimulatedBleUnit unit;
    BleUi ui;
    std::unique_ptr<BleLinkTask> task;
    sim::TaskThread thread;
};

TEST_F(BleTaskTest, ReadsTheUnitOutMessageByMessage)
{
    connect();
    EXPECT_EQ(unit.writes(), readoutRequests(5));
    expectReadOut(unit.data());
    EXPECT_EQ(unit.requestedMtu(), 185);
    EXPECT_EQ(state.connState(), connBle);
    EXPECT_TRUE(state.BLEScanStarted.load());
    // The unit's characteristic sits in its second service.
    EXPECT_EQ(unit.connectAttempts(), std::vector<std::string>{SimulatedBleUnit::kUnitAddress});

    const std::vector<std::string> screens{"BleReadoutStart", "RefreshIRLists", "BleConnected"};
    EXPECT_EQ(ui.screens(), screens);
    // 1 at the gate, one step per IR name and per preset name but the last: 328 of 329.
    std::vector<int> progress;
    for (int v = 2; v <= 328; ++v)
        progress.push_back(v);
    EXPECT_EQ(ui.progressValues(), progress);
    EXPECT_EQ(unit.data().current, 5);
}

TEST_F(BleTaskTest, GarbageAndShortNotificationsAreDropped)
{
    unit.setNoise(true);
    connect();
    EXPECT_EQ(unit.writes(), readoutRequests(5));
    expectReadOut(unit.data());
    EXPECT_EQ(ui.countOf("BleConnected"), 1);
}

TEST_F(BleTaskTest, AnEditReachesTheUnitAsItsExactFrame)
{
    connect();
    const std::size_t before = unit.writeCount();
    TGate gate{};
    state.withImages([&](LinkImages& i) {
        i.Preset.Gate.Bypass = 0;
        i.Preset.Gate.TresholdL = 42;
        i.Preset.Gate.ReleaseR = 7;
        gate = i.Preset.Gate;
    });
    const auto sent = writesAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected{0, 0x30, 0};
    const Byte* g = reinterpret_cast<const Byte*>(&gate);
    expected.insert(expected.end(), g, g + 10);
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(sent[0].size(), 13u);
}

// One BPM step with the delay active and the modulation bypassed as told;
// both blocks already sent, so only the tempo can make them go out again.
std::function<void(LinkImages&)> tempoStep(Byte moduBypass)
{
    return [moduBypass](LinkImages& i) {
        i.Preset.Modu.Bypass = moduBypass;
        i.Preset.Delay.Bypass = 0;
        i.PresetSent.Modu = i.Preset.Modu;
        i.PresetSent.Delay = i.Preset.Delay;
        i.Preset.General.BPM = static_cast<std::uint16_t>(i.Preset.General.BPM + 1);
    };
}

TEST_F(BleTaskTest, EveryChangedBlockGoesOutCutToItsLength)
{
    connect();
    struct Case {
        const char* name;
        std::function<void(LinkImages&)> edit;
        std::vector<std::pair<Byte, std::size_t>> frames;  // code, length
    };
    const std::vector<Case> cases{
        {"name", [](LinkImages& i) { i.Preset.Name[0] ^= 1; }, {{0x18, 64}}},
        {"eq", [](LinkImages& i) { i.Preset.EQ.Bypass ^= 1; }, {{0x32, 59}}},
        {"reverb", [](LinkImages& i) { i.Preset.Reverb.Dry ^= 1; }, {{0x37, 10}}},
        {"settings", [](LinkImages& i) { i.Settings.MIDISkipCC ^= 1; }, {{0x12, 26}}},
        // A tempo change brings the active modulation and delay along (flag 0) ...
        {"tempoBothActive", tempoStep(0), {{0x35, 10}, {0x34, 26}, {0x36, 42}}},
        // ... but not a bypassed one.
        {"tempo", tempoStep(1), {{0x35, 10}, {0x36, 42}}},
    };
    state.BlockFrameFlag = 1;  // what the last editor left; the frames after a tempo carry 0
    for (const Case& c : cases) {
        const std::size_t before = unit.writeCount();
        state.withImages(c.edit);
        const auto sent = writesAfter(before, c.frames.size());
        ASSERT_EQ(sent.size(), c.frames.size()) << c.name;
        for (std::size_t f = 0; f < sent.size(); ++f) {
            EXPECT_EQ(sent[f][0], 0) << c.name;
            EXPECT_EQ(sent[f][1], c.frames[f].first) << c.name;
            EXPECT_EQ(sent[f].size(), c.frames[f].second) << c.name;
            if (f > 0) {
                EXPECT_EQ(sent[f][2], 0) << c.name;
            }
        }
    }
}

TEST_F(BleTaskTest, CommandsThatNeedUsbAreDroppedAndTheOthersServed)
{
    connect();
    const std::size_t before = unit.writeCount();
    for (std::uint32_t usbOnly : {pcFirmware, pcExportIR, pcAddIR, pcImportPreset, pcGoodbye})
        ASSERT_TRUE(state.queue(usbOnly, 3));
    ASSERT_TRUE(state.queue(pcSelectPreset, 7, 1));
    const auto sent = writesAfter(before, 1);
    EXPECT_EQ(sent, (std::vector<Bytes>{{0, 0x13, 7, 1}}));
    EXPECT_TRUE(eventually([&] { return state.commandsIdle(); }));
}

TEST_F(BleTaskTest, NoChangeIsSentWhileTheReadoutRuns)
{
    // An edit made in the middle of the read-out is overwritten by its end,
    // which makes Preset and PresetSent equal: nothing but requests goes out.
    unit.pauseAfterWrites(100);
    start();
    ASSERT_TRUE(unit.waitUntilPaused());
    state.withImages([](LinkImages& i) { i.Preset.Gate.MixL ^= 0x55; });
    EXPECT_EQ(ui.countOf("BleConnected"), 0) << "the edit must land while the read-out runs";
    unit.resume();
    ASSERT_TRUE(ui.waitForCall("BleConnected"));
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(unit.frames().empty());
}

TEST_F(BleTaskTest, TheRightPasswordOpensTheReadoutAndAWrongOneIsAskedAgain)
{
    unit.setPassword(1234);
    start();
    ASSERT_TRUE(ui.waitForCall("BlePasswordRequest"));
    // The player may take longer than any answer's time-out.
    std::this_thread::sleep_for(timing.bleReply + 100ms);
    EXPECT_TRUE(unit.linked());
    EXPECT_EQ(state.connState(), connBle);

    ASSERT_TRUE(task->sendPassword(4321));
    ASSERT_TRUE(ui.waitForCall("BlePasswordRequest", 2));
    EXPECT_EQ(ui.countOf("BleReadoutStart"), 0);
    ASSERT_TRUE(task->sendPassword(1234));
    ASSERT_TRUE(ui.waitForCall("BleConnected"));

    std::vector<Bytes> expected{{7, 10, 20}, {0x81, 0xE1, 0x10, 0, 0}, {0x81, 0xD2, 0x04, 0, 0}};
    auto rest = readoutRequests(5);
    expected.insert(expected.end(), rest.begin() + 1, rest.end());
    EXPECT_EQ(unit.writes(), expected);
    expectReadOut(unit.data());
}

TEST_F(BleTaskTest, ALinkLostDuringTheReadoutShowsTheWaitingScreenAndStartsAgain)
{
    unit.dropLinkAfterWrites(60);
    start();
    ASSERT_TRUE(ui.waitForCall("Splash"));
    ASSERT_TRUE(ui.waitForCall("BleConnected"));
    const auto all = unit.writes();
    ASSERT_GT(all.size(), 60u);
    // The next link reads out again from its first request.
    EXPECT_EQ(all[60], (Bytes{7, 10, 20}));
    EXPECT_EQ(std::vector<Bytes>(all.begin() + 60, all.end()), readoutRequests(5));
    expectReadOut(unit.data());
    EXPECT_EQ(unit.connectAttempts().size(), 2u);
}

TEST_F(BleTaskTest, ALinkLostDuringAnEditEndsOnTheWaitingScreen)
{
    connect();
    unit.setUnitInRange(false);
    unit.dropLinkAfterWrites(1);
    state.withImages([](LinkImages& i) { i.Preset.Reverb.Wet ^= 1; });
    ASSERT_TRUE(ui.waitForCall("Splash"));
    EXPECT_TRUE(eventually([&] { return state.connState() == connNone; }));
    EXPECT_FALSE(state.queue(pcSavePreset));  // no link: commands are refused
    EXPECT_TRUE(eventually([&] { return state.PoolReady.load(); }));
    // The search goes on.
    const int seen = unit.discoveries();
    EXPECT_TRUE(eventually([&] { return unit.discoveries() > seen + 2; }));
}

TEST_F(BleTaskTest, ADisconnectWhileAPresetDownloadsEndsCleanly)
{
    connect();
    state.withImages([](LinkImages& i) { i.CurPresetNo = 9; });
    unit.dropLinkAfterWrites(3);
    unit.setUnitInRange(false);
    ASSERT_TRUE(task->requestPresetDownload(9));
    ASSERT_TRUE(ui.waitForCall("Splash"));
    EXPECT_EQ(ui.countOf("BlePresetDownloaded"), 0);
    EXPECT_TRUE(eventually([&] { return state.connState() == connNone; }));
    EXPECT_FALSE(task->requestPresetDownload(9));
}

TEST_F(BleTaskTest, ASelectedPresetIsDownloadedAndMadeCurrent)
{
    connect();
    const std::size_t before = unit.writeCount();
    state.withImages([](LinkImages& i) { i.CurPresetNo = 9; });
    ASSERT_TRUE(task->requestPresetDownload(9));
    ASSERT_TRUE(ui.waitForCall("BlePresetDownloaded"));
    std::vector<Bytes> expected;
    for (Byte c = 0; c < 8; ++c)
        expected.push_back({6, 9, c});
    expected.push_back({5, 9, 1});
    EXPECT_EQ(writesAfter(before, expected.size()), expected);
    const auto d = unit.data();
    const auto im = std::make_unique<LinkImages>(images());
    EXPECT_TRUE(im->PresetBank[9] == d.bank[9]);
    EXPECT_TRUE(im->Preset == d.bank[9]);
    EXPECT_EQ(d.current, 9);
}

TEST_F(BleTaskTest, ASilentUnitIsLetGoAfterTheAnswerTimeOut)
{
    unit.setSilent(true);
    start();
    ASSERT_TRUE(ui.waitForCall("Splash"));
    EXPECT_TRUE(eventually([&] { return state.connState() == connNone || unit.connectAttempts().size() >= 2; }));
    EXPECT_EQ(unit.writes().front(), (Bytes{7, 10, 20}));
    EXPECT_EQ(ui.countOf("BleReadoutStart"), 0);
}

TEST_F(BleTaskTest, AConnectionThatNeverCompletesIsGivenUp)
{
    unit.setConnectHangs(true);
    start();
    EXPECT_TRUE(eventually([&] { return unit.connectAttempts().size() >= 2; }));
    EXPECT_EQ(state.connState(), connNone);
    EXPECT_EQ(unit.writeCount(), 0u);
}

TEST_F(BleTaskTest, ClosingDuringAConnectionAttemptEndsPromptly)
{
    timing.bleConnect = Millis{60000};  // far longer than the close may take
    unit.setConnectHangs(true);
    start();
    ASSERT_TRUE(eventually([&] { return !unit.connectAttempts().empty(); }));
    stop();  // checks the task ends within its bound
}

TEST_F(BleTaskTest, DevicesThatAreNotTheUnitAreNotUsed)
{
    // Found first: one that advertises the service but offers no 0xFFE1, one
    // that offers it but never answers, one that advertises only a service
    // whose first field matches (the rest of its UUID does not), one that
    // advertises nothing and offers another service.
    BleUuid lookalike = kBleServiceUuid;
    lookalike.bytes[15] ^= 1;
    unit.addOtherDevice({"AA:00:00:00:00:01", "BLUMO thermometer", {kBleServiceUuid}},
                        {{kBleServiceUuid, {{0x2A19, true, false}}}}, true);
    unit.addOtherDevice({"AA:00:00:00:00:02", "BLUMO serial", {kBleServiceUuid}},
                        {{kBleServiceUuid, {{kBleCharacteristicUuid, true, true}}}}, true);
    unit.addOtherDevice({"AA:00:00:00:00:03", "Kettle", {lookalike}},
                        {{lookalike, {{kBleCharacteristicUuid, true, true}}}}, true);
    unit.addOtherDevice({"AA:00:00:00:00:04", "", {}}, {{0x180F, {{0x2A19, true, false}}}}, true);
    start();
    ASSERT_TRUE(ui.waitForCall("BleConnected"));
    const auto attempts = unit.connectAttempts();
    ASSERT_GE(attempts.size(), 3u);
    EXPECT_EQ(attempts[0], "AA:00:00:00:00:01");
    EXPECT_EQ(attempts[1], "AA:00:00:00:00:02");
    EXPECT_EQ(attempts.back(), SimulatedBleUnit::kUnitAddress);
    EXPECT_EQ(std::count(attempts.begin(), attempts.end(), "AA:00:00:00:00:03"), 0);
    // Checked once by connecting, and never again.
    EXPECT_LE(std::count(attempts.begin(), attempts.end(), "AA:00:00:00:00:04"), 1);
    expectReadOut(unit.data());
}

TEST_F(BleTaskTest, TheUnitIsLinkedWhateverNameItAdvertises)
{
    struct Case {
        const char* name;
        bool advertisesService;
    };
    for (const Case c : {Case{"", true}, Case{"FFE0 UART", true}, Case{"", false}, Case{"Amp", false}}) {
        SCOPED_TRACE(std::string("name '") + c.name + "', service data " + (c.advertisesService ? "yes" : "no"));
        SimulatedBleUnit other;
        other.setUnitName(c.name);
        other.setUnitAdvertisesService(c.advertisesService);
        LinkState fresh;
        BleUi screens;
        fresh.PoolReady = true;
        BleLinkTask t(fresh, other, screens, timing);
        sim::TaskThread runner;
        runner.start(fresh, [&] { t.run(); });
        EXPECT_TRUE(screens.waitForCall("BleConnected"));
        EXPECT_EQ(other.connectAttempts().front(), SimulatedBleUnit::kUnitAddress);
        EXPECT_LT(runner.stop(), sim::kHangBound);
    }
}

const char* const kUsbBusyText = "DUE TO EXISTING CONNECTION via USB, THE CONNECTEION via BLUETOOTH IS IMPOSSIBLE! ";

TEST_F(BleTaskTest, AUnitBusyOnUsbIsLetGoWithItsNotice)
{
    unit.setUsbBusy(true);
    start();
    ASSERT_TRUE(ui.waitForCall("BleUsbBusy"));
    EXPECT_EQ(ui.lastText("BleUsbBusy"), kUsbBusyText);
    EXPECT_TRUE(eventually([&] { return state.connState() == connNone && !unit.linked(); }));
    EXPECT_EQ(ui.countOf("BleReadoutStart"), 0);
    unit.setUsbBusy(false);
    ASSERT_TRUE(ui.waitForCall("BleConnected"));
}

TEST_F(BleTaskTest, BusyOnUsbWhileEditingEndsTheLinkOnTheWaitingScreen)
{
    connect();
    unit.setUsbBusy(true);  // the player plugged the unit into another computer
    ui.clearLog();
    unit.notify({bleUSBBusy});
    ASSERT_TRUE(ui.waitForCall("BleUsbBusy"));
    // The waiting screen first, then the notice on it.
    EXPECT_EQ(ui.screens(), (std::vector<std::string>{"Splash", "BleUsbBusy"}));
    EXPECT_EQ(ui.lastText("BleUsbBusy"), kUsbBusyText);
    EXPECT_TRUE(eventually([&] { return state.connState() == connNone && !unit.linked(); }));
    EXPECT_TRUE(eventually([&] { return state.PoolReady.load(); }));
    EXPECT_FALSE(state.queue(pcSavePreset));  // no dead editor taking commands
    // An edit made now is not sent anywhere, and the next link reads out afresh.
    unit.clearWrites();
    state.withImages([](LinkImages& i) { i.Preset.Gate.MixL ^= 1; });
    unit.setUsbBusy(false);
    ASSERT_TRUE(ui.waitForCall("BleConnected"));
    EXPECT_TRUE(unit.frames().empty());
    EXPECT_EQ(unit.writes().front(), (Bytes{7, 10, 20}));
}

TEST_F(BleTaskTest, LinkingAgainAfterARefusalBacksOffAndThePlayerCanCutTheWaitShort)
{
    timing.bleRetryFirst = Millis{40};
    timing.bleRetryMax = Millis{160};
    unit.setUsbBusy(true);
    start();
    ASSERT_TRUE(eventually([&] { return unit.connectAttempts().size() >= 6; }));
    const auto times = unit.connectTimes();
    // Each wait at least as long as planned: 40, 80, 160, then no longer growing.
    const std::vector<Millis> planned{Millis{40}, Millis{80}, Millis{160}, Millis{160}, Millis{160}};
    for (std::size_t i = 0; i < planned.size(); ++i)
        EXPECT_GE(times[i + 1] - times[i], planned[i]) << i;
    EXPECT_GE(ui.countOf("BleUsbBusy"), 5);

    // A wait far longer than any test: the player's ask ends it at once.
    stop();
    noRetryWithinTheTest();
    ui.clearLog();
    start();
    ASSERT_TRUE(ui.waitForCall("BleUsbBusy"));
    const std::size_t before = unit.connectAttempts().size();
    unit.setUsbBusy(false);
    task->searchNow();
    ASSERT_TRUE(ui.waitForCall("BleConnected"));
    EXPECT_EQ(unit.connectAttempts().size(), before + 1);
}

TEST_F(BleTaskTest, ALinkTooNarrowForTheUnitsMessagesEndsWithAMessage)
{
    struct Case {
        const char* name;
        int reported;  // the MTU the central tells (0: it does not)
        int carried;   // what the link really carries
        bool links;
        std::string says;
        std::size_t requests;  // read-out requests sent before the end
    };
    noRetryWithinTheTest();
    const std::vector<Case> cases{
        {"known and too small", 100, 100, false, "carries 97 bytes per message (MTU 100)", 0},
        {"known, just enough", 134, 134, true, {}, 0},
        {"unknown, the default size", 0, 23, false, "cut short again (20 of 29 bytes)", 2},
        {"unknown, cuts the preset chunks", -1, 100, false, "cut short again (97 of 131 bytes)", 0},
        {"unknown, large enough", -1, 185, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        endForNextCase();
        unit.setMtu(c.reported, c.carried);
        start();
        if (c.links) {
            EXPECT_TRUE(ui.waitForCall("BleConnected"));
            continue;
        }
        ASSERT_TRUE(ui.waitForCall("BleLinkEnded"));
        EXPECT_NE(ui.lastText("BleLinkEnded").find(c.says), std::string::npos) << ui.lastText("BleLinkEnded");
        EXPECT_EQ(ui.countOf("BleConnected"), 0);
        EXPECT_TRUE(eventually([&] { return !unit.linked() && state.connState() == connNone; }));
        if (c.requests > 0) {
            EXPECT_EQ(unit.writes(), std::vector<Bytes>(c.requests, Bytes{7, 10, 20}));
        }
    }
}

TEST_F(BleTaskTest, ASettingsMessageShorterThanItsLayoutEndsTheReadoutWithAMessage)
{
    noRetryWithinTheTest();
    unit.cutAnswers(bleSettings, 20);
    start();
    ASSERT_TRUE(ui.waitForCall("BleLinkEnded"));
    EXPECT_NE(ui.lastText("BleLinkEnded").find("(20 of 25 bytes)"), std::string::npos);
    // Asked twice, then the link ends: no loop of read-outs.
    EXPECT_EQ(unit.writes(), (std::vector<Bytes>{{7, 10, 20}, {1, 10, 20}, {1, 10, 20}}));
    EXPECT_TRUE(eventually([&] { return !unit.linked() && state.connState() == connNone; }));
    EXPECT_EQ(ui.countOf("BleConnected"), 0);
    const auto settings = images().Settings;
    EXPECT_FALSE(settings == unit.data().settings);
}

TEST_F(BleTaskTest, AnOldFirmwareIsRefusedAndNothingMoreIsAsked)
{
    unit.withData([](sim::UnitData& d) { d.version = "1.49"; });
    start();
    ASSERT_TRUE(ui.waitForCall("BleFirmwareRefused"));
    EXPECT_EQ(ui.lastText("BleFirmwareRefused"), "Current firmware version is 1.49. Require 1.50 or higher!");
    // The link stays (the unit is switched off to reach its recovery mode),
    // but a refused unit is sent nothing.
    ASSERT_TRUE(state.queue(pcSavePreset));
    std::this_thread::sleep_for(timing.bleReply + 100ms);
    EXPECT_EQ(unit.writes(), (std::vector<Bytes>{{7, 10, 20}}));
    EXPECT_EQ(state.connState(), connBle);
    EXPECT_EQ(state.pendingCount(), 1u);
}

TEST_F(BleTaskTest, WhileUsbIsLinkedNothingIsSearched)
{
    ASSERT_TRUE(state.claimLink(connUsb));
    start();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(unit.discoveries(), 0);
    state.setConnState(connNone);
    EXPECT_TRUE(eventually([&] { return unit.discoveries() > 0; }));
}

TEST_F(BleTaskTest, WithTheAdapterOffTheSearchWaitsForItToComeOn)
{
    unit.setAdapterOn(false);
    start();
    ASSERT_TRUE(eventually([&] { return unit.adapterChecks() >= 5; }));  // many search passes
    EXPECT_EQ(unit.discoveries(), 0);
    EXPECT_FALSE(state.BLEScanStarted.load());
    unit.setAdapterOn(true);
    ASSERT_TRUE(ui.waitForCall("BleConnected"));
}

TEST_F(BleTaskTest, TheWaitingScreenEndingTheLinkDropsIt)
{
    connect();
    unit.setUnitInRange(false);
    state.setConnState(connNone);
    EXPECT_TRUE(eventually([&] { return !unit.linked(); }));
    EXPECT_FALSE(task->sendPassword(1234));
}

TEST_F(BleTaskTest, StoppingWithACommandPendingEndsWithoutServingIt)
{
    connect();
    const std::size_t before = unit.writeCount();
    // Close the window while the task is busy on the link (here: showing the
    // password overlay) and a command arrives meanwhile.
    bool queued = false;
    ui.setCallHook([&](const bletest::Entry& e) {
        if (e.call != "BlePasswordRequest")
            return;
        state.StopThreads = true;
        queued = state.queue(pcResetAllPresets);
    });
    unit.notify({0x81});
    ASSERT_TRUE(ui.waitForCall("BlePasswordRequest"));
    stop();
    EXPECT_TRUE(queued);
    EXPECT_EQ(unit.writeCount(), before);
}

TEST_F(BleTaskTest, AnswersThatAreNotTheOneAskedAreDroppedAndAskedOnceMore)
{
    using sim::BleAnswerFault;
    const Bytes firstChunk{3, 5};
    struct Case {
        const char* name;
        BleAnswerFault fault;
        int times;
        Bytes request;                  // the request that gets the fault
        std::size_t extraRequests;      // beyond a clean read-out
        std::string ends;               // the link's end message, empty when it reads out
    };
    const std::vector<Case> cases{
        {"chunk 7 for chunk 0, once", BleAnswerFault::Wrong, 1, firstChunk, 1, {}},
        {"IR name 41 for 40, once", BleAnswerFault::Wrong, 1, {2, 40}, 1, {}},
        {"one answer twice", BleAnswerFault::Duplicate, 1, {2, 0}, 0, {}},
        {"every answer twice", BleAnswerFault::Duplicate, -1, {}, 0, {}},
        {"chunk 7 for chunk 0, always", BleAnswerFault::Wrong, -1, firstChunk, 0,
         "the request for preset chunk 0 with preset chunk 7"},
    };
    noRetryWithinTheTest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        endForNextCase();
        const Bytes request = c.request;
        unit.setAnswerFault(c.fault, c.times,
                            request.empty() ? std::function<bool(const Bytes&)>{}
                                            : [request](const Bytes& w) { return w == request; });
        start();
        if (!c.ends.empty()) {
            ASSERT_TRUE(ui.waitForCall("BleLinkEnded"));
            EXPECT_NE(ui.lastText("BleLinkEnded").find(c.ends), std::string::npos) << ui.lastText("BleLinkEnded");
            EXPECT_EQ(ui.countOf("BleConnected"), 0);
            const auto w = unit.writes();
            EXPECT_EQ(std::count(w.begin(), w.end(), firstChunk), 2) << "asked once more, then the end";
            const TPresetConfig stored = state.withImages([](const LinkImages& i) { return i.PresetBank[5]; });
            const auto bank = stored.bytes();
            EXPECT_TRUE(std::all_of(bank.begin(), bank.end(), [](Byte b) { return b == 0; })) << "nothing stored";
            EXPECT_TRUE(eventually([&] { return !unit.linked() && state.connState() == connNone; }));
            continue;
        }
        ASSERT_TRUE(ui.waitForCall("BleConnected"));
        std::this_thread::sleep_for(50ms);  // a late answer must not ask anything more
        EXPECT_EQ(unit.writes().size(), readoutRequests(5).size() + c.extraRequests);
        expectReadOut(unit.data());
    }
    unit.setAnswerFault(BleAnswerFault::None);
}

TEST_F(BleTaskTest, AMessageTheUnitSendsUnaskedWritesNothingToTheUnit)
{
    connect();
    unit.clearWrites();
    unit.withData([](sim::UnitData& d) { d.settings.bytes()[5] ^= 0x11; });
    const auto settings = unit.data().settings;
    unit.notify(unit.settingsValue());
    // The settings are the unit's own: taken as they are, with nothing asked.
    ASSERT_TRUE(eventually([&] { return images().Settings == settings; }));
    // A chunk nobody asked for is not put into any preset.
    Bytes chunk{blePresetChunk, 5, 0};
    chunk.resize(3 + kBleChunkSize, 0x77);
    unit.notify(chunk);
    Bytes download{blePresetDownloadChunk, 9, 0};
    download.resize(3 + kBleChunkSize, 0x77);
    unit.notify(download);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(unit.writes().empty());
    const auto im = std::make_unique<LinkImages>(images());
    EXPECT_TRUE(im->SettingsSent == settings);
    EXPECT_EQ(im->CurPresetNo, 5);
    EXPECT_TRUE(im->PresetBank[5] == unit.data().bank[5]);
    EXPECT_EQ(im->PresetBank[9].General.Version, 0);
    EXPECT_EQ(ui.countOf("BleConnected"), 1);
}

TEST_F(BleTaskTest, ACutAnswerIsAskedAgainAsSoonAsItIsKnownShort)
{
    // An answer time-out beyond the hang bound: an end within it is the cut answer's.
    timing.bleReply = Millis{60000};
    noRetryWithinTheTest();
    unit.cutAnswers(bleSettings, 20);
    start();
    ASSERT_TRUE(ui.waitForCall("BleLinkEnded"));
    EXPECT_EQ(unit.writes(), (std::vector<Bytes>{{7, 10, 20}, {1, 10, 20}, {1, 10, 20}}));
}

TEST_F(BleTaskTest, ADeviceThatOffersTheServiceButNeverAnswersIsPassedOverUntilSearchAgain)
{
    const std::string silent = "AA:00:00:00:00:02";
    unit.setUnitInRange(false);
    unit.addOtherDevice({silent, "BLUMO serial", {kBleServiceUuid}},
                        {{kBleServiceUuid, {{kBleCharacteristicUuid, true, true}}}}, true);
    start();
    ASSERT_TRUE(ui.waitForCall("BleLinkEnded"));
    EXPECT_NE(ui.lastText("BleLinkEnded").find("SEARCH AGAIN"), std::string::npos);
    const auto tries = unit.connectAttempts().size();
    EXPECT_EQ(tries, 3u);
    // Searching goes on, but without it: the link state stays free for USB.
    const int discoveries = unit.discoveries();
    ASSERT_TRUE(eventually([&] { return unit.discoveries() > discoveries + 5; }));
    EXPECT_EQ(unit.connectAttempts().size(), tries);
    EXPECT_EQ(state.connState(), connNone);

    task->searchNow();
    ASSERT_TRUE(eventually([&] { return unit.connectAttempts().size() > tries; }));
    EXPECT_EQ(unit.connectAttempts().back(), silent);
}

TEST_F(BleTaskTest, AResetOverBluetoothReadsThePresetNamesAgain)
{
    connect();
    // What the unit holds after the reset: its factory names.
    unit.withData([](sim::UnitData& d) {
        for (int p = 0; p < kPresetCount; ++p)
            d.bank[static_cast<std::size_t>(p)].setNameText("FACTORY " + std::to_string(p));
    });
    ui.clearLog();
    const std::size_t before = unit.writeCount();
    ASSERT_TRUE(state.queue(pcResetAllPresets));
    ASSERT_TRUE(ui.waitForCall("UnitReread"));
    ASSERT_TRUE(ui.waitForCall("BlePresetDownloaded"));
    const auto im = std::make_unique<LinkImages>(images());
    for (int p = 0; p < kPresetCount; ++p)
        EXPECT_EQ(im->PresetBank[static_cast<std::size_t>(p)].nameText(), "FACTORY " + std::to_string(p)) << p;
    const auto w = unit.writes();
    const std::vector<Bytes> sent(w.begin() + static_cast<std::ptrdiff_t>(before), w.end());
    for (int p = 0; p < kPresetCount; ++p)
        EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{4, static_cast<Byte>(p)}), 1) << p;

    // One preset reset: its own name only.
    unit.withData([](sim::UnitData& d) { d.bank[9].setNameText("NINE AGAIN"); });
    ui.clearLog();
    unit.clearWrites();
    ASSERT_TRUE(state.queue(pcResetPreset, 9));
    ASSERT_TRUE(ui.waitForCall("UnitReread"));
    EXPECT_EQ(images().PresetBank[9].nameText(), "NINE AGAIN");
    const auto again = unit.writes();
    EXPECT_EQ(std::count(again.begin(), again.end(), Bytes{4, 9}), 1);
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const Bytes& b) { return !b.empty() && b[0] == 4; }), 1);
}

}  // namespace
}  // namespace irr::link
