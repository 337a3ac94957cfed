// The Bluetooth LE messages alone: their layouts and checks, the requests'
// exact bytes, and the read-out handler's steps on the images.
#include "link/ble/ble_test_ui.h"
#include "link/ble/BleReadout.h"
#include "link/frames/FrameBuilders.h"
#include "support/SimulatedBleUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace irr::link {
namespace {

using Bytes = std::vector<Byte>;
using bletest::BleUi;

// Builds a value of exactly `length` bytes: `head` first, then `fill` up to the end. A head longer
// than the value is cut, not written past it. filled({2, 199}, 64) gives 2, 199 and 62 bytes of
// 0x41.
Bytes filled(std::initializer_list<Byte> head, std::size_t length, Byte fill = 0x41)
{
    Bytes v(length, fill);
    std::copy_n(head.begin(), std::min(head.size(), length), v.begin());
    return v;
}

// One row of the parser table. `name` becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct ParseCase {
    const char* name;
    Bytes value;
    bool accepted;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, KeepsOnlyWholeMessagesWithIndexesInsideTheTables)
{
    EXPECT_EQ(parseBleMessage(GetParam().value).has_value(), GetParam().accepted);
}

// The rows sit on both sides of each limit: 29 bytes pass and 28 do not, slot 199 passes and 200
// does not. A chunk message is 131 bytes, three of header and 128 of data, with chunk numbers 0 to
// 7. Settings have a lower bound only, so 400 bytes still pass.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ParseTest,
    ::testing::Values(ParseCase{"Empty", {}, false},
                      ParseCase{"DeviceInfoWhole", filled({7}, 29), true},
                      ParseCase{"DeviceInfoShort", filled({7}, 28), false},
                      ParseCase{"SettingsFrameBytes", filled({1}, 25), true},
                      ParseCase{"SettingsShorterThanTheFrameBytes", filled({1}, 24), false},
                      ParseCase{"SettingsLongerThanTheRecord", filled({1}, 400), true},
                      ParseCase{"IRNameLastSlot", filled({2, 199}, 64), true},
                      ParseCase{"IRNameSlot200", filled({2, 200}, 64), false},
                      ParseCase{"IRNameShort", filled({2, 5}, 63), false},
                      ParseCase{"PresetNameLast", filled({4, 127}, 64), true},
                      ParseCase{"PresetName128", filled({4, 128}, 64), false},
                      ParseCase{"ChunkSeven", filled({3, 200, 7}, 131), true},  // byte 1 is not looked at
                      ParseCase{"ChunkEight", filled({3, 0, 8}, 131), false},
                      ParseCase{"ChunkShort", filled({3, 0, 0}, 130), false},
                      ParseCase{"DownloadPreset128", filled({6, 128, 0}, 131), false},
                      ParseCase{"DownloadChunkEight", filled({6, 1, 8}, 131), false},
                      ParseCase{"DownloadWhole", filled({6, 127, 7}, 131), true},
                      ParseCase{"UsbBusyAlone", {0x80}, true},
                      ParseCase{"PasswordRequestAlone", {0x81}, true},
                      ParseCase{"SelectEchoIsNoMessage", {5, 1, 1}, false},
                      ParseCase{"UnknownType", filled({0x55}, 64), false}),
    [](const ::testing::TestParamInfo<ParseCase>& c) { return std::string(c.param.name); });

TEST(BleMessagesTest, RequestsHaveTheirExactBytes)
{
    EXPECT_EQ(blemsg::reqDeviceInfo(), (Bytes{7, 10, 20}));
    EXPECT_EQ(blemsg::reqSettings(), (Bytes{1, 10, 20}));
    EXPECT_EQ(blemsg::reqIRName(199), (Bytes{2, 199}));
    EXPECT_EQ(blemsg::reqFirstPresetChunk(5), (Bytes{3, 5}));  // the first carries no chunk number
    EXPECT_EQ(blemsg::reqPresetChunk(5, 7), (Bytes{3, 5, 7}));
    EXPECT_EQ(blemsg::reqPresetName(127), (Bytes{4, 127}));
    EXPECT_EQ(blemsg::selectPreset(9), (Bytes{5, 9, 1}));
    EXPECT_EQ(blemsg::reqPresetDownload(9, 3), (Bytes{6, 9, 3}));
    // The PIN as typed, least significant byte first, without the settings mask.
    EXPECT_EQ(blemsg::password(1234), (Bytes{0x81, 0xD2, 0x04, 0, 0}));
    // Four different bytes show the order beyond doubt; 1234 (0x04D2) fills only the lower two.
    EXPECT_EQ(blemsg::password(0x01020304), (Bytes{0x81, 4, 3, 2, 1}));
}

// Stands in for the link. It copies each frame, because the span does not own its bytes, and
// reports success, so no step here ends on a failed write.
struct RecordingWriter : BleWriter {
    std::mutex mutex;
    std::vector<Bytes> written;
    bool writeFrame(std::span<const std::uint8_t> frame) override
    {
        std::lock_guard lock(mutex);
        written.emplace_back(frame.begin(), frame.end());
        return true;
    }
};

class ReadoutStepsTest : public ::testing::Test {
protected:
    void SetUp() override { state.setConnState(connBle); }
    // Hands the handler a device info message. An accepted version leaves the settings request {1,
    // 10, 20} in writer.written, which later checks must count or clear; a version below 1.50 is
    // refused and writes nothing.
    BleStep passGate(const std::string& version = "1.50")
    {
        return readout.handle(sim::bleDeviceInfoValue(version, "SN0000000001"));
    }

    LinkState state;
    RecordingWriter writer;
    BleUi ui;
    // Declared last because it is built from the three members above, which must exist before it
    // and outlive it.
    BleReadout readout{state, writer, ui};
};

TEST_F(ReadoutStepsTest, TheGateTakesTheFirstFourCharactersOfTheVersion)
{
    EXPECT_EQ(passGate("1.49-beta"), BleStep::Refused);
    EXPECT_EQ(ui.lastText("BleFirmwareRefused"), "Current firmware version is 1.49. Require 1.50 or higher!");
    EXPECT_TRUE(writer.written.empty());
    // A refusal is not final: the same handler accepts a later device info with a sufficient
    // version.
    EXPECT_EQ(passGate("1.50"), BleStep::Requested);
    EXPECT_EQ(writer.written, (std::vector<Bytes>{{1, 10, 20}}));
    EXPECT_FALSE(state.PoolReady.load());
}

TEST_F(ReadoutStepsTest, NothingIsStoredBeforeTheGateHasPassed)
{
    Bytes name = filled({2, 3}, 64, 'X');
    EXPECT_EQ(readout.handle(name), BleStep::Dropped);
    // A refused version leaves the gate shut, so the same name message is dropped a second time.
    passGate("1.20");
    EXPECT_EQ(readout.handle(name), BleStep::Dropped);
    EXPECT_EQ(state.withImages([](const LinkImages& i) { return i.IRNames[3][0]; }), 0);
}

TEST_F(ReadoutStepsTest, AnUnaskedMessageIsStoredAsItsTypeSaysAndAsksNothing)
{
    const Bytes name = filled({2, 3}, 64, 'X');
    // Dereferences the parse result unchecked, so pass only values the parser accepts.
    const auto message = [](const Bytes& value) { return *parseBleMessage(value); };
    readout.handleUnasked(message(name));
    EXPECT_EQ(state.withImages([](const LinkImages& i) { return i.IRNames[3][0]; }), 0) << "not before the gate";
    passGate("1.50");
    // Removes the settings request written at the gate, so that the final check sees only what the
    // unasked messages caused.
    writer.written.clear();

    readout.handleUnasked(message(name));
    readout.handleUnasked(message(filled({4, 9}, 64, 'N')));
    // Chunk 2 would start at byte 2 * 128 = 256 of the current preset, which is the byte checked
    // below.
    Bytes chunk = filled({3, 0, 2}, 131, 0x77);
    readout.handleUnasked(message(chunk));
    // A second device info must neither replace the version nor start another read-out, hence the
    // single BleReadoutStart below.
    readout.handleUnasked(message(sim::bleDeviceInfoValue("1.60", "SN0000000002")));
    state.withImages([](const LinkImages& i) {
        EXPECT_EQ(i.IRNames[3][0], 'X');
        EXPECT_EQ(i.PresetBank[9].Name[0], 'N');
        EXPECT_EQ(i.PresetBank[i.CurPresetNo].bytes()[256], 0) << "a chunk nobody asked for is not stored";
        EXPECT_EQ(i.HWVersion.substr(0, 4), "1.50");
    });
    EXPECT_TRUE(writer.written.empty());
    EXPECT_EQ(ui.countOf("BleReadoutStart"), 1);
}

TEST_F(ReadoutStepsTest, DeviceInfoClearsTheBankAndKeepsTheTextsAsSent)
{
    // A leftover from an earlier link, which the accepted device info must wipe.
    state.withImages([](LinkImages& i) { i.PresetBank[40].General.Version = 9; });
    passGate("1.50");
    state.withImages([](const LinkImages& i) {
        EXPECT_EQ(i.PresetBank[40].General.Version, 0);
        // The explicit length keeps the zeros, where a plain literal would end at the first one.
        // The 16 version bytes, 12 serial characters and the type byte make up the 29-byte
        // message.
        EXPECT_EQ(i.HWVersion, std::string("1.50\0\0\0\0\0\0\0\0\0\0\0\0", 16));
        EXPECT_EQ(i.SerialNo, "SN0000000001");
    });
}

TEST_F(ReadoutStepsTest, AStartPresetOutsideTheBankMakesTheFirstCurrent)
{
    passGate();
    Bytes settings(1 + kSettingsSize, 0);
    settings[0] = 1;
    // The type byte comes first, so offset 2 of the record is index 3 of the message. 200 lies
    // beyond the last preset, 127, and falls back to 0.
    settings[1 + 2] = 200;  // StartFrom
    readout.handle(settings);
    EXPECT_EQ(state.withImages([](const LinkImages& i) { return i.CurPresetNo; }), 0);
    // Settings are answered by asking for the first IR name.
    EXPECT_EQ(writer.written.back(), (Bytes{2, 0}));
}

TEST_F(ReadoutStepsTest, AShortSettingsMessageFillsOnlyItsBytes)
{
    passGate();
    // A marker beyond the bytes the short message carries; it must survive.
    state.withImages([](LinkImages& i) { i.Settings.MIDIRemapArray[0] = 77; });
    Bytes settings = filled({1}, 1 + kSettingsFrameBytes, 3);
    readout.handle(settings);
    state.withImages([](const LinkImages& i) {
        EXPECT_EQ(i.Settings.MIDISkipCC, 3);
        EXPECT_EQ(i.Settings.MIDIRemapArray[0], 77);
        EXPECT_EQ(i.CurPresetNo, 3);
        // The copy covers the untouched tail too, otherwise the difference would look like an edit
        // to send.
        EXPECT_TRUE(i.SettingsSent == i.Settings);
    });
}

TEST_F(ReadoutStepsTest, ChunksGoToTheCurrentPresetAndDownloadsToTheirOwn)
{
    passGate();
    state.withImages([](LinkImages& i) { i.CurPresetNo = 4; });
    // Byte 1 says 99 but is ignored: the data goes to preset 4, bytes 256 to 383, and chunk 3 of
    // preset 4 is asked for next.
    readout.handle(filled({3, 99, 2}, 131, 0x11));
    // A download nobody waits for (the player went elsewhere) lands in the bank only.
    readout.handle(filled({6, 8, 7}, 131, 0x33));
    state.withImages([](const LinkImages& i) {
        EXPECT_EQ(i.CurPresetNo, 4);
        EXPECT_EQ(i.PresetBank[8].bytes()[1023], 0x33);
        EXPECT_FALSE(i.Preset == i.PresetBank[8]);
    });
    // The selected preset's download: CurPresetNo moves to it only with its last chunk.
    state.withImages([](LinkImages& i) { i.PresetDownload = 9; });
    readout.handle(filled({6, 9, 6}, 131, 0x22));
    EXPECT_EQ(state.withImages([](const LinkImages& i) { return i.CurPresetNo; }), 4);
    readout.handle(filled({6, 9, 7}, 131, 0x22));
    state.withImages([](const LinkImages& i) {
        EXPECT_EQ(i.PresetBank[4].bytes()[256], 0x11);
        EXPECT_EQ(i.PresetBank[4].bytes()[383], 0x11);
        EXPECT_EQ(i.PresetBank[4].bytes()[384], 0);
        EXPECT_EQ(i.PresetBank[99].bytes()[256], 0);
        EXPECT_EQ(i.PresetBank[9].bytes()[1023], 0x22);
        EXPECT_EQ(i.CurPresetNo, 9);
        EXPECT_EQ(i.PresetDownload, -1);
        EXPECT_TRUE(i.Preset == i.PresetBank[9]);
        EXPECT_TRUE(i.PresetSent == i.Preset);
    });
    // In order: the gate's settings request, the next chunk of preset 4, the last chunk of preset
    // 9 and its selection. The download for preset 8 adds nothing.
    const std::vector<Bytes> expected{{1, 10, 20}, {3, 4, 3}, {6, 9, 7}, {5, 9, 1}};
    EXPECT_EQ(writer.written, expected);
    EXPECT_TRUE(state.PoolReady.load());
    EXPECT_EQ(ui.countOf("BlePresetDownloaded"), 1);
}

TEST_F(ReadoutStepsTest, AGattErrorStopsTheChainWithItsMessage)
{
    passGate();
    // The message itself is well formed; the non-zero status alone stops it.
    EXPECT_EQ(readout.handle(filled({2, 0}, 64), 3), BleStep::GattError);
    EXPECT_EQ(ui.lastText("BleError"), "never must see this -) ");
    // The one write is the gate's settings request, so no next name was asked for.
    EXPECT_EQ(writer.written.size(), 1u);
}

}  // namespace
}  // namespace irr::link
