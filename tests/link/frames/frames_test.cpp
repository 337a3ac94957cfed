// Every frame's wire code, length and byte order, the senders' choice of link,
// and the change detector.
#include "link/frames/ChangeDetector.h"
#include "link/frames/FrameBuilders.h"
#include "link/frames/FrameCommands.h"
#include "link/frames/FrameSender.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace irr::link {
namespace {

using Bytes = std::vector<Byte>;

// "a to b" of the wire table, as a list of offsets.
Bytes span(int a, int b)
{
    // Both ends count, so span(0, 9) yields the ten offsets 0 to 9, and a range with a above b
    // yields nothing.
    Bytes out;
    for (int i = a; i <= b; ++i)
        out.push_back(static_cast<Byte>(i));
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every byte of the record distinct within its block: block b byte j = 0x40 + j,
// except the general block's Version, so a wrong offset shows as a wrong value.
TPresetConfig patternPreset()
{
    // Even blocks start at 0x40 and odd ones at 0x80, so a builder that reads a neighbouring block
    // shows up as well as one that reads a wrong offset. Offset 9 of block 2 holds 0x49, while
    // offset 15 of block 3 holds 0x8F.
    TPresetConfig p{};
    for (int b = 0; b < kPresetBlocks; ++b)
        for (int j = 0; j < kBlockSize; ++j)
            p.block(b)[static_cast<std::size_t>(j)] = static_cast<Byte>(0x40 + j + (b & 1) * 0x40);
    return p;
}

TGlobalConfig patternSettings()
{
    // Byte i holds 0x80 + i cut to eight bits, so offset 20 reads 0x94. The values stay distinct
    // as long as the record is no longer than 256 bytes.
    TGlobalConfig s{};
    for (int i = 0; i < kSettingsSize; ++i)
        s.bytes()[static_cast<std::size_t>(i)] = static_cast<Byte>(0x80 + i);
    return s;
}

Bytes blockFrame(Byte code, const TPresetConfig& p, int block, Byte flagByte, const Bytes& offsets)
{
    // The expected frame is a zero byte, the code and the flag, then the block's bytes in the
    // order the offsets are given. Its length is therefore three plus the number of offsets: the
    // gate's ten make 13.
    Bytes out{0x00, code, flagByte};
    for (Byte o : offsets)
        out.push_back(p.block(block)[o]);
    return out;
}

// The builder result is optional because the frames that take a preset number can refuse it;
// builders that return a plain Frame convert to the same type, so one loop can run them all.
struct WireCase {
    const char* name;
    std::function<std::optional<Frame>()> build;
    Bytes expected;  // the whole frame, byte 0 on; its size is the Bluetooth LE length
};

std::vector<WireCase> wireCases()
{
    // These two are static because the table's lambdas capture nothing and run after this function
    // has returned. As plain locals they could not be named in those lambdas.
    static const TPresetConfig P = patternPreset();
    static const TGlobalConfig S = patternSettings();
    Bytes settingsPayload{0x00, 0x12};
    // Offset 20 is sent last, after 21, 22 and 23. With the two leading bytes the 24 settings
    // bytes make a frame of 26.
    for (Byte o : cat({span(0, 19), {21, 22, 23, 20}}))
        settingsPayload.push_back(S.bytes()[o]);
    Bytes namePayload{0x00, 0x18};
    // The name frame carries Name[0] to Name[61], so it is 2 + 62 = 64 bytes long and byte 62 of
    // the name stays behind.
    for (int i = 0; i < 62; ++i)
        namePayload.push_back(P.Name[i]);

    // The offset lists are the byte order on the wire, which often differs from the order in the
    // record. The delay list names offset 1 twice, once near the front and once near the end, so
    // its 39 entries give a 42-byte frame.
    return {
        {"SavePreset", [] { return frames::savePreset(42); }, {0x00, 0x10, 42}},
        {"SetSettings", [] { return frames::settings(S); }, settingsPayload},
        {"SelectPreset", [] { return frames::selectPreset(7, 1); }, {0x00, 0x13, 7, 1}},
        {"ResetAllPresets", [] { return frames::resetAllPresets(); }, {0x00, 0x14}},
        {"ResetPreset", [] { return frames::resetPreset(127); }, {0x00, 0x15, 127}},
        {"PresetName", [] { return frames::presetName(P); }, namePayload},
        {"SetPCMapEntry", [] { return frames::pcMapEntry(3, 99); }, {0x00, 0x20, 3, 99}},
        {"ResetSettings", [] { return frames::resetSettings(); }, {0x00, 0x21}},
        {"PastePreset", [] { return frames::pastePreset(9, 4); }, {0x00, 0x27, 9, 4}},
        {"GateBlock", [] { return frames::gateBlock(P, 0); }, blockFrame(0x30, P, 2, 0, span(0, 9))},
        {"IRBlock", [] { return frames::irBlock(P, 0); },
         blockFrame(0x31, P, 3, 0, cat({span(0, 10), {15, 39, 21, 45, 11, 35, 41}}))},
        {"EQBlock", [] { return frames::eqBlock(P, 0); },
         blockFrame(0x32, P, 4, 0, cat({span(0, 5), span(36, 45), span(26, 35), span(46, 55), span(6, 25)}))},
        {"DynamicsBlock", [] { return frames::dynamicsBlock(P, 0); },
         blockFrame(0x33, P, 5, 0, {0, 1, 2, 5, 3, 4, 6, 8, 7, 9, 10, 13, 11, 12, 14, 16, 15, 17})},
        {"ModulationBlock", [] { return frames::modulationBlock(P, 1); },
         blockFrame(0x34, P, 6, 1, cat({{0, 1, 2, 4, 5, 3}, span(6, 22)}))},
        {"GeneralBlock", [] { return frames::generalBlock(P); }, blockFrame(0x35, P, 0, 0, span(1, 7))},
        {"DelayBlock", [] { return frames::delayBlock(P, 1); },
         blockFrame(0x36, P, 7, 1,
                    cat({{0, 1, 2, 5, 4, 32, 33, 34}, span(16, 23), {35, 36, 3, 6, 7}, span(24, 31), {1},
                         span(8, 15), {37}}))},
        {"ReverbBlock", [] { return frames::reverbBlock(P, 0); }, blockFrame(0x37, P, 8, 0, {0, 1, 2, 3, 6, 4, 5})},
        {"Goodbye", [] { return frames::goodbye(); }, {0x00, 0x38}},
        {"GetSettings", [] { return frames::getSettings(); }, {0x00, 0x11}},
        {"GetIRName", [] { return frames::getIRName(199); }, {0x00, 0x0A, 199}},
        {"GetPresetBlock", [] { return frames::getPresetBlock(127, 15); }, {0x00, 0x0F, 127, 15}},
        {"GetPCMap", [] { return frames::getPCMap(1); }, {0x00, 0x19, 1}},
    };
}

TEST(WireFrames, EveryCodeHasItsLengthAndByteOrder)
{
    for (const auto& c : wireCases()) {
        SCOPED_TRACE(c.name);
        const std::optional<Frame> f = c.build();
        // This has to stop the test on an empty result, because the lines below dereference the
        // optional.
        ASSERT_TRUE(f);
        EXPECT_EQ(f->length, static_cast<int>(c.expected.size()));
        EXPECT_EQ(Bytes(f->bytes().begin(), f->bytes().end()), c.expected);
        // Over USB: the whole 65-byte report, zero after the frame.
        for (int i = f->length; i < kOutReportSize; ++i)
            ASSERT_EQ(f->report[static_cast<std::size_t>(i)], 0) << i;
    }
}

TEST(WireFrames, EveryFrameIsCutToOneOfTheUnitsLengths)
{
    // Over Bluetooth LE a frame goes out cut to its own length, and the unit
    // knows only these: a frame of any other length is one it cannot parse.
    std::set<int> lengths;
    // The set folds equal lengths together, and comparing whole sets works both ways: an extra
    // length fails, and so does one that no frame has any more.
    for (const auto& c : wireCases())
        lengths.insert(c.build()->length);
    EXPECT_EQ(lengths, (std::set<int>{2, 3, 4, 10, 13, 21, 26, 42, 59, 64}));
}

TEST(WireFrames, FieldsLandWhereTheUnitReadsThem)
{
    TPresetConfig p{};
    p.Reverb.Dry = 10;
    p.Reverb.Wet = 20;
    p.Reverb.Reverb = 30;
    const Frame reverb = frames::reverbBlock(p, 0);
    // Payload starts at report byte 3 and the reverb order is 0, 1, 2, 3, 6, 4, 5. Bytes 7 to 9
    // thus carry offsets 6, 4 and 5, which puts Reverb ahead of Dry and Wet.
    EXPECT_EQ(Bytes(reverb.report.begin() + 7, reverb.report.begin() + 10), (Bytes{30, 10, 20}));

    p.Delay.Bypass = 1;
    const Frame delay = frames::delayBlock(p, 0);
    EXPECT_EQ(delay.report[4], 1);
    // The delay's second copy of Bypass is entry 29 of its offset list, counted from zero, so it
    // lands at 3 + 29 = 32.
    EXPECT_EQ(delay.report[32], 1);

    p.General.Version = 9;
    p.General.BPM = 300;
    const Frame general = frames::generalBlock(p);
    // Byte 2 is the flag position. Version sits at offset 0 of the block and the frame begins with
    // offset 1, so the 9 set above must not appear here.
    EXPECT_EQ(general.report[2], 0);
    // BPM is two bytes, low byte first: 300 is 0x012C, so byte 8 holds 0x2C and byte 9 holds 0x01.
    EXPECT_EQ(general.report[8], 300 & 0xFF);
    EXPECT_EQ(general.report[9], 300 >> 8);

    TGlobalConfig s{};
    s.MIDISkipClock = 1;
    const Frame settings = frames::settings(s);
    // Report bytes 22 to 25 carry settings offsets 21, 22, 23 and 20, so MIDISkipClock at offset
    // 20 arrives last, and MIDISkipCC at offset 23 arrives in byte 24.
    EXPECT_EQ(Bytes(settings.report.begin() + 22, settings.report.begin() + 26), (Bytes{0, 0, 0, 1}));
    s.MIDISkipCC = 1;
    EXPECT_EQ(frames::settings(s).report[24], 1);

    // This is the first name byte past the 62 that are sent. Were it included, it would land in
    // report byte 64 and make the frame 65 long.
    p.Name[62] = 'X';
    EXPECT_EQ(frames::presetName(p).length, 64);
    EXPECT_EQ(frames::presetName(p).report[64], 0);
}

TEST(WireFrames, OnlyBitZeroOfAFlagIsSent)
{
    const TPresetConfig p{};
    // The flag is masked, not tested for non-zero: 0xFF gives 1, but 2 gives 0 because its lowest
    // bit is clear.
    EXPECT_EQ(frames::modulationBlock(p, 0xFF).report[2], 1);
    EXPECT_EQ(frames::delayBlock(p, 2).report[2], 0);
    EXPECT_EQ(frames::selectPreset(1, 3)->report[3], 1);
}

TEST(WireFrames, PresetNumbersOutsideTheBankSendNothing)
{
    // Preset numbers run from 0 to 127, so 128 is the first one refused and 127 the last one
    // accepted. An empty optional is how a builder says that there is nothing to send.
    EXPECT_FALSE(frames::resetPreset(128));
    EXPECT_FALSE(frames::pastePreset(200, 0));
    EXPECT_FALSE(frames::selectPreset(128, 1));
    EXPECT_FALSE(frames::pcMapEntry(128, 0));
    EXPECT_TRUE(frames::pastePreset(127, 127));
}

// --- Senders -------------------------------------------------------------

struct RecordingDevice : HidDevice {
    std::vector<std::array<Byte, 65>> written;
    int write(std::span<const std::uint8_t, 65> report) override
    {
        // The report is copied out because the span only borrows the caller's buffer. Returning 65
        // reports the whole report as written.
        written.emplace_back();
        std::copy(report.begin(), report.end(), written.back().begin());
        return 65;
    }
    int read(std::span<std::uint8_t, 64>, Millis) override { return 0; }
    void close() override {}
};

struct RecordingBle : BleWriter {
    std::vector<Bytes> written;
    bool writeFrame(std::span<const std::uint8_t> frame) override
    {
        // Unlike the USB recorder, this one keeps each frame at the length it was handed, so the
        // test can see whether it was cut or padded.
        written.emplace_back(frame.begin(), frame.end());
        return true;
    }
};

TEST(FrameSenderTest, PicksTheLinkByConnState)
{
    LinkState state;
    RecordingDevice usb;
    RecordingBle ble;
    FrameSender sender(state, &usb, &ble);
    TPresetConfig p{};
    p.Gate.MixR = 77;

    // A new LinkState has no link, so the send fails and neither device is touched, even though
    // both pointers are set.
    EXPECT_FALSE(sender.send(frames::gateBlock(p, 0)));
    EXPECT_TRUE(usb.written.empty() && ble.written.empty());

    state.setConnState(connUsb);
    EXPECT_TRUE(sender.send(frames::gateBlock(p, 0)));
    ASSERT_EQ(usb.written.size(), 1u);
    EXPECT_EQ(usb.written[0][1], 0x30);
    // MixR is the last gate offset, 9, and so sits at byte 3 + 9 = 12. The rest of the 65-byte
    // report has to be zero.
    EXPECT_EQ(usb.written[0][12], 77);
    EXPECT_TRUE(std::all_of(usb.written[0].begin() + 13, usb.written[0].end(), [](Byte b) { return b == 0; }));

    state.setConnState(connNone);
    state.setConnState(connBle);
    EXPECT_TRUE(sender.send(frames::gateBlock(p, 0)));
    ASSERT_EQ(ble.written.size(), 1u);
    // The same frame goes out here as 13 bytes without padding, so its last byte is MixR itself.
    EXPECT_EQ(ble.written[0].size(), 13u);
    EXPECT_EQ(ble.written[0].back(), 77);
    // Goodbye is refused on Bluetooth LE and does not fall back to USB: both recorders still hold
    // the one frame from before.
    EXPECT_FALSE(sender.send(frames::goodbye()));
    EXPECT_EQ(ble.written.size(), 1u);
    EXPECT_EQ(usb.written.size(), 1u);
}

// --- Commands to frames ----------------------------------------------------

std::vector<Byte> codes(const std::vector<Frame>& fs)
{
    // The frame order is kept, so comparing the result also checks the order in which frames would
    // be sent.
    std::vector<Byte> out;
    for (const auto& f : fs)
        out.push_back(f.code());
    return out;
}

TEST(FrameCommandsTest, GeneralBlockBringsTheActiveModulationAndDelayWithFlagZero)
{
    FrameSources src;
    src.Preset = patternPreset();
    const Command general = Command::make(pcGeneralBlock);
    // The pattern fills the delay's Bypass byte with a non-zero value, so both switches are
    // cleared explicitly to make the two effects active.
    src.Preset.Modu.Bypass = 0;
    src.Preset.Delay.Bypass = 0;
    auto fs = framesForCommand(general, src, 1);
    ASSERT_EQ(codes(fs), (Bytes{0x35, 0x34, 0x36}));
    // The command was given flag 1, yet the modulation and delay frames that come along with the
    // general block carry 0. The caller's flag does not reach them.
    EXPECT_EQ(fs[1].report[2], 0);
    EXPECT_EQ(fs[2].report[2], 0);

    // A bypassed effect drops its own frame and leaves the other: first 0x34 goes, then 0x36 too,
    // until the general frame stands alone.
    src.Preset.Modu.Bypass = 1;
    EXPECT_EQ(codes(framesForCommand(general, src, 1)), (Bytes{0x35, 0x36}));
    src.Preset.Delay.Bypass = 1;
    EXPECT_EQ(codes(framesForCommand(general, src, 1)), (Bytes{0x35}));
}

TEST(FrameCommandsTest, ArgumentsAndFlagsComeFromTheirOwnPlaces)
{
    FrameSources src;
    // 12 differs from the arguments used below, so a frame shows whether a number came from the
    // command or from the current preset.
    src.CurPresetNo = 12;
    // Returns the first frame's bytes, or an empty list when the command makes no frame. The
    // checks that index [2] therefore rely on a frame being made.
    auto one = [&](Command c, Byte flag = 0) {
        auto fs = framesForCommand(c, src, flag);
        return fs.empty() ? Bytes{} : Bytes(fs[0].bytes().begin(), fs[0].bytes().end());
    };
    EXPECT_EQ(one(Command::make(pcSavePreset)), (Bytes{0, 0x10, 12}));
    EXPECT_EQ(one(Command::make(pcSelectPreset, 3, 1)), (Bytes{0, 0x13, 3, 1}));
    EXPECT_EQ(one(Command::make(pcResetPreset, 128)), Bytes{});
    // The command's second argument, 99, is ignored: the second number of the paste frame is the
    // current preset.
    EXPECT_EQ(one(Command::make(pcPastePreset, 7, 99)), (Bytes{0, 0x27, 7, 12}));
    EXPECT_EQ(one(Command::make(pcSetPCMapEntry, 5, 6)), (Bytes{0, 0x20, 5, 6}));
    // Modulation and reverb take the caller's flag, while the gate frame sends 0 whatever was
    // passed.
    EXPECT_EQ(one(Command::make(pcModulationBlock), 1)[2], 1);
    EXPECT_EQ(one(Command::make(pcReverbBlock), 1)[2], 1);
    EXPECT_EQ(one(Command::make(pcGateBlock), 1)[2], 0);
    EXPECT_EQ(one(Command::make(pcGoodbye)), (Bytes{0, 0x38}));
    // A command that has no frame of its own and a number that is no command both give an empty
    // list, not an error.
    EXPECT_TRUE(framesForCommand(Command::make(pcExportIR), src, 0).empty());
    EXPECT_TRUE(framesForCommand(Command::make(77), src, 0).empty());
}

// --- Change detector --------------------------------------------------------

TEST(ChangeDetectorTest, AnEditedFieldSendsTheFrameOfItsBlock)
{
    struct Case {
        const char* field;
        void (*edit)(TPresetConfig&);
        std::uint32_t command;
    };
    const Case cases[] = {
        {"General.InputLevel", [](TPresetConfig& p) { p.General.InputLevel[1] = 4; }, pcGeneralBlock},
        {"Name", [](TPresetConfig& p) { p.Name[0] = 'A'; }, pcPresetName},
        {"Gate.MixL", [](TPresetConfig& p) { p.Gate.MixL = 9; }, pcGateBlock},
        {"IR.Quality", [](TPresetConfig& p) { p.IR.Quality = 2; }, pcIRBlock},
        {"EQ.Gain", [](TPresetConfig& p) { p.EQ.Gain[9] = 1; }, pcEQBlock},
        {"Dyn.MixR", [](TPresetConfig& p) { p.Dyn.MixR = 50; }, pcDynamicsBlock},
        {"Modu.ChDepth", [](TPresetConfig& p) { p.Modu.ChDepth = 3; }, pcModulationBlock},
        {"Delay.DuckAtt", [](TPresetConfig& p) { p.Delay.DuckAtt = 7; }, pcDelayBlock},
        {"Reverb.Wet", [](TPresetConfig& p) { p.Reverb.Wet = 20; }, pcReverbBlock},
        {"the unused tail", [](TPresetConfig& p) { p.pad[0] = 1; }, pcNone},
    };
    for (const Case& c : cases) {
        // Fresh images for each case start with nothing to send, so the one edit is the only
        // difference the detector can find.
        LinkImages im;
        c.edit(im.Preset);
        EXPECT_EQ(ChangeDetector::detectIn(im), c.command) << c.field;
        // This holds for the tail as well: its bytes are marked sent although no command results.
        EXPECT_EQ(im.Preset, im.PresetSent) << c.field;
    }
}

TEST(ChangeDetectorTest, OneBlockPerPassLowestFirst)
{
    LinkImages im;
    // The later block is edited first, to show that block order decides and not the order of the
    // edits. Gate is block 2 and EQ is block 4.
    im.Preset.EQ.Gain[3] = 5;
    im.Preset.Gate.MixL = 9;
    EXPECT_EQ(ChangeDetector::detectIn(im), pcGateBlock);
    EXPECT_EQ(im.PresetSent.Gate.MixL, 9);
    EXPECT_EQ(im.PresetSent.EQ.Gain[3], 0);  // not yet
    EXPECT_EQ(ChangeDetector::detectIn(im), pcEQBlock);
    EXPECT_EQ(ChangeDetector::detectIn(im), pcNone);
    EXPECT_EQ(im.Preset, im.PresetSent);
}

TEST(ChangeDetectorTest, EveryBlockMapsToItsCommand)
{
    for (int b = 0; b < kPresetBlocks; ++b) {
        LinkImages im;
        // The comparison covers the whole block, not just the bytes its frame carries: the gate
        // frame sends offsets 0 to 9, yet a change at offset 63 still yields the gate command.
        im.Preset.block(b)[63] = 1;
        EXPECT_EQ(ChangeDetector::detectIn(im), ChangeDetector::kBlockCommands[static_cast<std::size_t>(b)]) << b;
        EXPECT_EQ(im.Preset, im.PresetSent);
    }
}

TEST(ChangeDetectorTest, UnusedTailIsCopiedAndTheSettingsStillLooked)
{
    LinkImages im;
    im.Preset.pad[400] = 1;
    im.Settings.MIDISkipCC = 1;
    // A difference in the tail does not use up the pass; it is copied over and the settings are
    // compared in the same call.
    EXPECT_EQ(ChangeDetector::detectIn(im), pcSetSettings);
    EXPECT_EQ(im.Preset, im.PresetSent);
    EXPECT_EQ(im.Settings, im.SettingsSent);
}

TEST(ChangeDetectorTest, NameBytesBeyondTheTextStillSendTheName)
{
    LinkImages im;
    // Byte 62 is not part of the name frame, but it lies in the name's block, so the change is
    // still reported.
    im.Preset.Name[62] = 1;
    EXPECT_EQ(ChangeDetector::detectIn(im), pcPresetName);
}

TEST(ChangeDetectorTest, ProgramChangeMapIsNotASettingsChange)
{
    LinkImages im;
    im.Settings.MIDIRemapArray[10] = 3;
    EXPECT_EQ(ChangeDetector::detectIn(im), pcNone);
    // The map edit is left unmarked as long as it is the only difference. It is copied across
    // later, when a settings byte that the frame does carry changes and the whole record is
    // marked.
    EXPECT_EQ(im.SettingsSent.MIDIRemapArray[10], 0);
    im.Settings.BPM = 90;  // a frame byte: all 152 bytes are marked sent
    EXPECT_EQ(ChangeDetector::detectIn(im), pcSetSettings);
    EXPECT_EQ(im.SettingsSent.MIDIRemapArray[10], 3);
}

TEST(ChangeDetectorTest, FrameIsBuiltFromTheSnapshotMarkedSent)
{
    LinkState state;
    state.withImages([](LinkImages& im) { im.Preset.Gate.TresholdL = 40; });
    const DetectedChange change = ChangeDetector::detect(state);
    ASSERT_EQ(change.command, pcGateBlock);
    // An edit right after the detection is not in this frame, and is found next pass.
    state.withImages([](LinkImages& im) { im.Preset.Gate.TresholdL = 41; });
    // The frame is built from the sources that came with the detection, not from the live state.
    // It therefore carries 40, the value marked as sent, and the later 41 still differs from it
    // and is found by the next pass.
    const auto fs = framesForCommand(Command::make(change.command), change.sources, 0);
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].report[5], 40);
    EXPECT_EQ(ChangeDetector::detect(state).command, pcGateBlock);
}

}  // namespace
}  // namespace irr::link
