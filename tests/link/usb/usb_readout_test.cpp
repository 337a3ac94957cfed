// The read-out of a freshly plugged unit, driven directly against the
// simulated unit (no task thread), and the firmware gate.
#include "link/usb/FirmwareGate.h"
#include "link/usb/UsbReadout.h"
#include "support/RecordingLinkUi.h"
#include "support/SimulatedUnit.h"

#include <gtest/gtest.h>

#include <clocale>

namespace irr::link {
namespace {

using sim::ReplyFault;
using sim::SimulatedUnit;
using sim::UiCall;

TEST(FirmwareGateTest, AcceptsFromOneFiftyAndRefusesWithTheFixedText)
{
    struct Case {
        std::string text;
        bool accepted;
        const char* shown;  // the four characters as the refusal shows them
    };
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
        if (!c.accepted) {
            EXPECT_EQ(r.refusalText, std::string("Current firmware version is ") + c.shown + ". Require 1.50 or higher!");
        }
    }
}

TEST(FirmwareGateTest, TheComputersLocaleDoesNotMatter)
{
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool commaLocale = false;
    for (const char* l : locales)
        if (std::setlocale(LC_ALL, l) != nullptr && std::localeconv()->decimal_point[0] == ',') {
            commaLocale = true;
            break;
        }
    EXPECT_TRUE(checkFirmwareVersion("1.60").accepted);
    EXPECT_EQ(checkFirmwareVersion("1.49").refusalText, "Current firmware version is 1.49. Require 1.50 or higher!");
    std::setlocale(LC_ALL, saved.c_str());
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma installed; checked under the C locale only";
}

class ReadoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        timing.replyShort = Millis{30};
        timing.replyPCMap = Millis{30};
        unit.plugIn();
        auto devices = unit.enumerate(kUsbVendorId, kUsbProductId);
        ASSERT_EQ(devices.size(), 1u);
        device = unit.open(devices[0]).device;
        ASSERT_TRUE(device);
        state.setConnState(connUsb);
        hid = std::make_unique<HidExchange>(*device, state.StopThreads, Millis{10});
        sender.setUsbDevice(device.get());
    }
    void TearDown() override
    {
        device->close();
        EXPECT_EQ(unit.devicesOpen(), 0);
    }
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
    std::vector<int> expected;
    for (int p = 1; p <= 128; ++p)
        expected.push_back(p);
    EXPECT_EQ(ui.progressValues(), expected);
    EXPECT_EQ(events[events.size() - 2].call, UiCall::RefreshIRLists);
    EXPECT_EQ(events.back().call, UiCall::Connected);
    EXPECT_EQ(kReadoutProgressMax, 130);
    EXPECT_EQ(unit.reportCount(), static_cast<std::size_t>(kReadoutExchanges + 1));
    EXPECT_EQ(kReadoutExchanges, 2251);
}

TEST_F(ReadoutTest, ASilentBlockFailsTheWholeReadoutAndLeavesTheImages)
{
    // Block 5 of preset 3 gets no answer.
    unit.setReplyFault(ReplyFault::Silent);
    unit.setFaultFilter([](const sim::Report& r) { return r[1] == 0x0F && r[2] == 3 && r[3] == 5; });
    state.withImages([](LinkImages& im) {
        im.PresetBank[0].General.BPM = 61;
        im.IRNames[0][0] = 'Z';
        im.Settings.BPM = 62;
    });
    EXPECT_EQ(runReadout(), ReadoutResult::Failed);
    EXPECT_EQ(ui.count(UiCall::ReadoutFailed), 1);
    EXPECT_EQ(ui.count(UiCall::Connected), 0);
    EXPECT_EQ(ui.progressValues().size(), 3u);  // presets 0..2 arrived
    // The request after the silent one is never made: no time-out per remaining block.
    const auto reports = unit.reports();
    EXPECT_EQ(reports.back()[1], 0x0F);
    EXPECT_EQ(reports.back()[2], 3);
    EXPECT_EQ(reports.back()[3], 5);
    state.withImages([](const LinkImages& im) {
        EXPECT_EQ(im.PresetBank[0].General.BPM, 61);
        EXPECT_EQ(im.IRNames[0][0], 'Z');
        EXPECT_EQ(im.Settings.BPM, 62);
        EXPECT_EQ(im.HWVersion, "");
    });
}

TEST_F(ReadoutTest, AShortReplyIsAFailedRead)
{
    unit.setReplyFault(ReplyFault::Short, 63);
    EXPECT_EQ(runReadout(), ReadoutResult::Failed);
    EXPECT_EQ(unit.reportCount(), 2u);  // the settings request and its one retry
    EXPECT_EQ(ui.calls(), (std::vector<UiCall>{UiCall::ReadoutFailed}));
    state.withImages([](const LinkImages& im) { EXPECT_EQ(im.Settings, TGlobalConfig{}); });
}

TEST_F(ReadoutTest, GarbageInsteadOfSettingsIsRefusedByTheGate)
{
    unit.setReplyFault(ReplyFault::Garbage);
    unit.setFaultFilter([](const sim::Report& r) { return r[1] == 0x11; });
    EXPECT_EQ(runReadout(), ReadoutResult::Refused);
    EXPECT_EQ(unit.reportCount(), 1u);
    EXPECT_EQ(ui.count(UiCall::FirmwareRefused), 1);
}

TEST_F(ReadoutTest, AStartPresetOutsideTheBankSelectsTheFirst)
{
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
    state.requestStop();
    EXPECT_EQ(runReadout(), ReadoutResult::Stopped);
    EXPECT_TRUE(ui.events().empty());
}

}  // namespace
}  // namespace irr::link
