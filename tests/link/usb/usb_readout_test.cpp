// The read-out of a freshly plugged unit, driven directly against the
// simulated unit (no task thread), and the firmware gate.
#include "link/usb/FirmwareGate.h"
#include "link/usb/UsbReadout.h"
#include "support/RecordingLinkUi.h"
#include "support/SimulatedUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <string>
#include <vector>

namespace irr::link {
namespace {

using sim::ReplyFault;
using sim::SimulatedUnit;
using sim::UiCall;

// Checks which firmware versions are accepted, then runs the whole read-out of a simulated unit on
// the test's own thread. The fixture does the preparation a read-out needs: it opens the device,
// marks the link as USB and hands the device to both the exchange and the frame sender. A run asks
// for settings, IR names, preset blocks and the two map parts in that order, and selects the start
// preset at the end. Faults aimed at one request show where a run stops, what the UI is told and
// that the editor's images stay as they were.
TEST(FirmwareGateTest, AcceptsFromOneFiftyAndRefusesWithTheFixedText)
{
    struct Case {
        std::string text;
        bool accepted;
        const char* shown;  // the four characters as the refusal shows them
    };
    // The first four characters decide: "1.50 beta" is judged as 1.50, while "1.5x" is refused
    // because the x belongs to the four. A decimal comma counts as a point. The entry with an
    // explicit length of 5 needs it, since a plain literal would end at its first zero.
    const Case cases[] = {
        {std::string("1.49") + std::string(12, '\0'), false, "1.49"},
        {std::string("1.50") + std::string(12, '\0'), true, ""},
        {"1.50 beta", true, ""},
        {std::string("1.5\0\0", 5), true, ""},
        {"1.60", true, ""},
        {"1,60", true, ""},
        {"2.00", true, ""},
        {"0.99", false, "0.99"},
        {"", false, ""},
        {std::string(16, '\0'), false, ""},
        {"abcd", false, "abcd"},
        {"1.5x", false, "1.5x"},
        {"\x1b[2J", false, "[2J"},          // control characters never reach the screen
        {"\xff\x80" "ab", false, "ab"},     // nor 8-bit bytes
        {"-1.5", false, "-1.5"},
        {"inf", false, "inf"},
        {"nan", false, "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FirmwareGateResult r = checkFirmwareVersion(c.text);
        EXPECT_EQ(r.accepted, c.accepted);
        // An accepted version has no refusal to compare, so its empty third field is not looked
        // at.
        if (!c.accepted) {
            EXPECT_EQ(r.refusalText, std::string("Current firmware version is ") + c.shown + ". Require 1.50 or higher!");
        }
    }
}

TEST(FirmwareGateTest, TheComputersLocaleDoesNotMatter)
{
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool commaLocale = false;
    // Stops at the first installed locale that writes a decimal comma. C.UTF-8 uses a point, so it
    // can be set without ending the search.
    for (const char* l : locales)
        if (std::setlocale(LC_ALL, l) != nullptr && std::localeconv()->decimal_point[0] == ',') {
            commaLocale = true;
            break;
        }
    EXPECT_TRUE(checkFirmwareVersion("1.60").accepted);
    EXPECT_EQ(checkFirmwareVersion("1.49").refusalText, "Current firmware version is 1.49. Require 1.50 or higher!");
    // The locale belongs to the whole process and would carry over into later tests. It is put
    // back before GTEST_SKIP, which returns from the test.
    std::setlocale(LC_ALL, saved.c_str());
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma installed; checked under the C locale only";
}

class ReadoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A silent request is waited for twice, once for its retry, so short limits keep the fault
        // cases to a fraction of a second.
        timing.replyShort = Millis{30};
        timing.replyPCMap = Millis{30};
        unit.plugIn();
        auto devices = unit.enumerate(kUsbVendorId, kUsbProductId);
        ASSERT_EQ(devices.size(), 1u);
        device = unit.open(devices[0]).device;
        ASSERT_TRUE(device);
        state.setConnState(connUsb);
        hid = std::make_unique<HidExchange>(*device, state.StopThreads, Millis{10});
        // The sender gets a bare pointer; the fixture keeps ownership, and the sender is declared
        // after the device so that it goes first.
        sender.setUsbDevice(device.get());
    }
    void TearDown() override
    {
        device->close();
        EXPECT_EQ(unit.devicesOpen(), 0);
    }
    // Builds a new read-out for each run. Its results are left in the link state, the recorded UI
    // calls and the unit's reports, where the tests look for them.
    ReadoutResult runReadout()
    {
        UsbReadout readout(state, *hid, sender, ui, timing);
        return readout.run();
    }

    Timing timing;
    LinkState state;
    SimulatedUnit unit;
    sim::RecordingLinkUi ui;
    std::unique_ptr<HidDevice> device;
    std::unique_ptr<HidExchange> hid;
    FrameSender sender{state};
};

TEST_F(ReadoutTest, ProgressRunsFromTheGateToOneHundredTwentyEight)
{
    ASSERT_EQ(runReadout(), ReadoutResult::Completed);
    const auto events = ui.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().call, UiCall::ReadoutStart);
    // One step per preset read whole; settings, names and map parts add none. The bar therefore
    // ends at 128 although its maximum is 130.
    std::vector<int> expected;
    for (int p = 1; p <= 128; ++p)
        expected.push_back(p);
    EXPECT_EQ(ui.progressValues(), expected);
    EXPECT_EQ(events[events.size() - 2].call, UiCall::RefreshIRLists);
    EXPECT_EQ(events.back().call, UiCall::Connected);
    EXPECT_EQ(kReadoutProgressMax, 130);
    // 1 settings request, 200 names, 128 * 16 = 2048 preset blocks and 2 map parts make 2251
    // exchanges. The extra report is the preset selection at the end.
    EXPECT_EQ(unit.reportCount(), static_cast<std::size_t>(kReadoutExchanges + 1));
    EXPECT_EQ(kReadoutExchanges, 2251);
}

// One request of the read-out meets a fault.
struct ReadoutFaultCase {
    const char* what;
    ReplyFault fault;
    Byte code;               // the request that meets it
    Byte arg1, arg2;         // which one of its kind
    ReadoutResult result;
    int presetsBefore;       // presets whole before the fault, as the progress shows them
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failing case would be shown as raw bytes.
void PrintTo(const ReadoutFaultCase& c, std::ostream* os) { *os << c.what; }

// The copies the editor works from, to see that a failed read-out leaves them.
struct ImagesSeen {
    TGlobalConfig settings;
    std::array<IRName, kIRSlotCount> names;
    std::array<TPresetConfig, kPresetCount> bank;
    std::string version;
    bool operator==(const ImagesSeen&) const = default;
};

// Returns copies, so a snapshot taken before the run does not change with the state and can be
// compared afterwards.
ImagesSeen seen(const LinkState& state)
{
    return state.withImages([](const LinkImages& im) {
        return ImagesSeen{im.Settings, im.IRNames, im.PresetBank, im.HWVersion};
    });
}

class ReadoutFaultTest : public ReadoutTest, public ::testing::WithParamInterface<ReadoutFaultCase> {};

TEST_P(ReadoutFaultTest, EndsCleanlyAtTheFaultyRequestAfterOneRetry)
{
    const ReadoutFaultCase c = GetParam();
    // Byte 0 is the report id, byte 1 the request code and the arguments follow. The same test
    // serves twice: as the unit's fault filter and to find the faulty request among the reports.
    // The case is captured by value because the unit, a fixture member, outlives this body.
    const auto hit = [c](const sim::Report& r) {
        if (r[1] != c.code)
            return false;
        switch (c.code) {
        case 0x0A: return r[2] == c.arg1;
        case 0x0F: return r[2] == c.arg1 && r[3] == c.arg2;
        case 0x19: return r[2] == c.arg1;
        default: return true;
        }
    };
    unit.setReplyFault(c.fault);
    unit.setFaultFilter(hit);
    // Marks the images with values of the test's own before the snapshot. On blank images, a
    // read-out that cleared them on failure would go unnoticed.
    state.withImages([](LinkImages& im) {
        im.PresetBank[0].General.BPM = 61;
        im.IRNames[0][0] = 'Z';
        im.Settings.BPM = 62;
    });
    const ImagesSeen before = seen(state);

    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(runReadout(), c.result);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));  // a bound, not a speed

    const auto reports = unit.reports();
    std::vector<int> progress;
    // For presetBlockSilent the fault hits block 5 of preset 3: presets 0, 1 and 2 are whole, so
    // the steps are 1, 2, 3. A map fault comes after the whole bank and leaves all 128.
    for (int p = 1; p <= c.presetsBefore; ++p)
        progress.push_back(p);
    EXPECT_EQ(ui.progressValues(), progress);
    EXPECT_EQ(ui.count(UiCall::Connected), 0);
    EXPECT_EQ(seen(state), before);
    if (c.result == ReadoutResult::Refused) {
        // Noise for a version is no version the gate takes; nothing more is asked.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(ui.count(UiCall::FirmwareRefused), 1);
        EXPECT_EQ(ui.count(UiCall::ReadoutFailed), 0);
        return;
    }
    // The faulty request and its one retry are the last two: no time-out is
    // spent on what follows, and nothing after it is asked.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(hit(reports[reports.size() - 1]));
    EXPECT_TRUE(hit(reports[reports.size() - 2]));
    // Together with the two checks above, this shows that the request was not sent earlier in the
    // run either.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), hit), 2);
    EXPECT_EQ(ui.count(UiCall::ReadoutFailed), 1);
    if (c.code == 0x11) {  // before the gate: the waiting screen only says it failed
        EXPECT_EQ(ui.calls(), (std::vector<UiCall>{UiCall::ReadoutFailed}));
    }
}

// Garbage is a whole report: the read-out cannot tell it from the unit's data
// except in the version text, so it takes it and goes on.
TEST_F(ReadoutTest, GarbageInPlaceOfDataIsTakenAsTheUnitsAnswer)
{
    unit.setReplyFault(ReplyFault::Garbage);
    unit.setFaultFilter([](const sim::Report& r) { return r[1] == 0x0F && r[2] == 3 && r[3] == 5; });
    ASSERT_EQ(runReadout(), ReadoutResult::Completed);
    // The same count as a run without a fault: the garbage was not asked for again.
    EXPECT_EQ(unit.reportCount(), static_cast<std::size_t>(kReadoutExchanges + 1));
    const auto onUnit = unit.data();
    state.withImages([&](const LinkImages& im) {
        EXPECT_NE(im.PresetBank[3], onUnit.bank[3]);
        for (int b = 0; b < kPresetBlocks; ++b) {
            if (b != 5) {
                EXPECT_TRUE(std::ranges::equal(im.PresetBank[3].block(b), onUnit.bank[3].block(b))) << b;
            }
        }
        EXPECT_EQ(im.PresetBank[4], onUnit.bank[4]);
    });
}

// The last argument turns each case's name into part of the test name, so the names must be unique
// and hold only letters, digits and underscores. The requests hit include the first and last of
// their kind, such as name slots 0 and 199 and preset blocks 0/0 and 127/15.
INSTANTIATE_TEST_SUITE_P(
    FaultByRequest, ReadoutFaultTest,
    ::testing::Values(
        ReadoutFaultCase{"settingsSilent", ReplyFault::Silent, 0x11, 0, 0, ReadoutResult::Failed, 0},
        ReadoutFaultCase{"settingsShort", ReplyFault::Short, 0x11, 0, 0, ReadoutResult::Failed, 0},
        ReadoutFaultCase{"settingsNak", ReplyFault::Nak, 0x11, 0, 0, ReadoutResult::Failed, 0},
        ReadoutFaultCase{"settingsGarbage", ReplyFault::Garbage, 0x11, 0, 0, ReadoutResult::Refused, 0},
        ReadoutFaultCase{"irNameSilent", ReplyFault::Silent, 0x0A, 7, 0, ReadoutResult::Failed, 0},
        ReadoutFaultCase{"irNameShort", ReplyFault::Short, 0x0A, 199, 0, ReadoutResult::Failed, 0},
        ReadoutFaultCase{"irNameNak", ReplyFault::Nak, 0x0A, 0, 0, ReadoutResult::Failed, 0},
        ReadoutFaultCase{"presetBlockSilent", ReplyFault::Silent, 0x0F, 3, 5, ReadoutResult::Failed, 3},
        ReadoutFaultCase{"presetBlockShort", ReplyFault::Short, 0x0F, 0, 0, ReadoutResult::Failed, 0},
        ReadoutFaultCase{"presetBlockNak", ReplyFault::Nak, 0x0F, 127, 15, ReadoutResult::Failed, 127},
        ReadoutFaultCase{"pcMapSilent", ReplyFault::Silent, 0x19, 1, 0, ReadoutResult::Failed, 128},
        ReadoutFaultCase{"pcMapShort", ReplyFault::Short, 0x19, 0, 0, ReadoutResult::Failed, 128},
        ReadoutFaultCase{"pcMapNak", ReplyFault::Nak, 0x19, 1, 0, ReadoutResult::Failed, 128}),
    [](const ::testing::TestParamInfo<ReadoutFaultCase>& p) { return std::string(p.param.what); });

TEST_F(ReadoutTest, AStartPresetOutsideTheBankSelectsTheFirst)
{
    // The bank ends at preset 127, so 200 cannot be used as an index into it.
    unit.withData([](sim::UnitData& d) { d.settings.StartFrom = 200; });
    ASSERT_EQ(runReadout(), ReadoutResult::Completed);
    const auto reports = unit.reports();
    EXPECT_EQ(sim::frameHead(reports.back(), 3), (std::vector<Byte>{0x13, 0, 1}));
    const auto expected = unit.data().bank[0];
    state.withImages([&](const LinkImages& im) {
        EXPECT_EQ(im.CurPresetNo, 0);
        EXPECT_EQ(im.Preset, expected);
        EXPECT_EQ(im.Settings.StartFrom, 200);  // kept as the unit reported it
    });
}

TEST_F(ReadoutTest, StoppingEndsQuietly)
{
    // Requested before the run, so the read-out meets the stop at its start. A stop is no failure:
    // the UI gets neither a start nor a failure call.
    state.requestStop();
    EXPECT_EQ(runReadout(), ReadoutResult::Stopped);
    EXPECT_TRUE(ui.events().empty());
}

}  // namespace
}  // namespace irr::link
