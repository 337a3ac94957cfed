// Byte logic of the general and gate pages and of the effect chain.

#include "editor/effects/EditorColours.h"
#include "editor/effects/view/EffectChain.h"
#include "editor/effects/general/GeneralGateLogic.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace irr::editor {
namespace {

using link::Byte;
using link::TPresetConfig;

// Checks how control values become preset bytes and back, and how the effect chain reads those
// bytes, without building a view. Each ConversionCase pairs a conversion function with an input
// and the byte it must give, and one parameterised test runs them. The other tests set up an
// image, apply a write or a toggle, and look at bytes, circle colours or the modified state. The
// tests of the write functions also compare the bytes outside the written range, because the
// blocks share one preset image.
struct ConversionCase {
    const char* what;
    Byte (*toByte)(float);
    float value;
    Byte expected;
};

// Readable, stable case names in the test list.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.what;
}

class ControlToByte : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ControlToByte, TruncatesTowardZero)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.toByte(c.value), c.expected) << c.what << " " << c.value;
}

// Levels add 30, so -7 dB gives 23. Thresholds drop their sign, so -42 dB gives 42. Release counts
// steps of 20 ms, so 39 ms gives 1 and 19 ms gives 0. plainToByte stops at the ends of a byte: -5
// becomes 0 and 900 becomes 255.
INSTANTIATE_TEST_SUITE_P(Conversions, ControlToByte,
    ::testing::Values(
        ConversionCase{"level -30 dB", levelToByte, -30.0F, 0},
        ConversionCase{"level 0 dB", levelToByte, 0.0F, 30},
        ConversionCase{"level +30 dB", levelToByte, 30.0F, 60},
        ConversionCase{"level -7 dB", levelToByte, -7.0F, 23},
        ConversionCase{"threshold -100 dB", thresholdToByte, -100.0F, 100},
        ConversionCase{"threshold 0 dB", thresholdToByte, 0.0F, 0},
        ConversionCase{"threshold -42 dB", thresholdToByte, -42.0F, 42},
        ConversionCase{"release 39 ms", releaseToByte, 39.0F, 1},
        ConversionCase{"release 40 ms", releaseToByte, 40.0F, 2},
        ConversionCase{"release 2000 ms", releaseToByte, 2000.0F, 100},
        ConversionCase{"release 19 ms", releaseToByte, 19.0F, 0},
        ConversionCase{"hold 100 ms", plainToByte, 100.0F, 100},
        ConversionCase{"mix 57", plainToByte, 57.0F, 57},
        ConversionCase{"out of range below", plainToByte, -5.0F, 0},
        ConversionCase{"out of range above", plainToByte, 900.0F, 255}));

TEST(GeneralGateLogic, ReleaseRoundTripsInTwentyMillisecondSteps)
{
    // 39 / 20 is cut to 1, and 1 * 20 reads back as 20 ms; the rest of the step is lost.
    EXPECT_FLOAT_EQ(releaseFromByte(releaseToByte(39.0F)), 20.0F);
    EXPECT_FLOAT_EQ(thresholdFromByte(thresholdToByte(-100.0F)), -100.0F);
    EXPECT_EQ(levelFromByte(0), -30);
    EXPECT_EQ(levelFromByte(255), 225);  // out-of-range bytes stay signed; the knob clamps
}

TEST(GeneralGateLogic, WriteLevelsTouchesOnlyTheFourLevelBytes)
{
    TPresetConfig p{};
    // The pattern runs from 160 to 166 and so contains none of the four expected values 0, 42, 30
    // and 60. A level byte that was not written cannot pass by chance.
    for (std::size_t i = 0; i < p.bytes().size(); ++i)
        p.bytes()[i] = static_cast<Byte>(0xA0 + i % 7);
    const TPresetConfig before = p;
    writeLevels(p, {.inputL = -30, .inputR = 12, .outputL = 0, .outputR = 30});
    EXPECT_EQ(p.bytes()[1], 0);
    EXPECT_EQ(p.bytes()[2], 42);
    EXPECT_EQ(p.bytes()[3], 30);
    EXPECT_EQ(p.bytes()[4], 60);
    for (std::size_t i = 0; i < p.bytes().size(); ++i)
        if (i < 1 || i > 4) {
            EXPECT_EQ(p.bytes()[i], before.bytes()[i]) << "byte " << i;
        }
}

TEST(GeneralGateLogic, WriteGateTouchesOnlyBytes130To137)
{
    TPresetConfig p{};
    // Neighbouring bytes differ in this pattern, so a write that lands one byte off would show.
    for (std::size_t i = 0; i < p.bytes().size(); ++i)
        p.bytes()[i] = static_cast<Byte>(0x5A ^ i);
    const TPresetConfig before = p;
    writeGate(p, {.left = {-100, 5, 39, 80}, .right = {0, 100, 2000, 0}});
    // Four bytes for the left side and then four for the right, each in the order threshold, hold,
    // release, mix. On the left 39 ms becomes 1, on the right 2000 ms becomes 100.
    const Byte expected[] = {100, 5, 1, 80, 0, 100, 100, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.bytes()[130 + i], expected[i]) << "byte " << 130 + i;
    for (std::size_t i = 0; i < p.bytes().size(); ++i)
        if (i < 130 || i > 137) {
            EXPECT_EQ(p.bytes()[i], before.bytes()[i]) << "byte " << i;
        }
}

TEST(GeneralGateLogic, ReadGateInvertsWriteGate)
{
    TPresetConfig p{};
    // These values survive the trip because nothing is cut off: the release times are multiples of
    // 20, so 400 ms is stored as 20 and reads back as 400.
    const GateValues v{.left = {-60, 10, 400, 100}, .right = {-3, 0, 0, 50}};
    writeGate(p, v);
    const GateValues back = readGate(p);
    EXPECT_FLOAT_EQ(back.left.thresholdDb, -60);
    EXPECT_FLOAT_EQ(back.left.holdMs, 10);
    EXPECT_FLOAT_EQ(back.left.releaseMs, 400);
    EXPECT_FLOAT_EQ(back.left.mix, 100);
    EXPECT_FLOAT_EQ(back.right.thresholdDb, -3);
    EXPECT_FLOAT_EQ(back.right.mix, 50);
}

TEST(GeneralGateLogic, OnBoxMeansNotBypassed)
{
    EXPECT_EQ(gateBypassFromOnBox(true), 0);
    EXPECT_EQ(gateBypassFromOnBox(false), 1);
    EXPECT_TRUE(gateOnBoxFromBypass(0));
    EXPECT_FALSE(gateOnBoxFromBypass(1));
    // Just 0 counts as on; 0xFF reads as bypassed in the same way as 1.
    EXPECT_FALSE(gateOnBoxFromBypass(0xFF));
}

TEST(EffectChainLogic, BypassBytesSitAtByteOneOfEachBlock)
{
    // The blocks lie 64 bytes apart from 128 on, so the first value is 128 + 1 and the second 192
    // + 1. The order has to match kChainBlocks.
    const int expected[] = {129, 193, 257, 321, 385, 449, 513};
    for (std::size_t i = 0; i < kChainBlocks.size(); ++i)
        EXPECT_EQ(bypassByteIndex(kChainBlocks[i].block), expected[i]) << kChainBlocks[i].tile;
}

TEST(EffectChainLogic, ToggleTurnsZeroIntoOneAndAnythingElseIntoZero)
{
    TPresetConfig p{};
    toggleBypass(p, link::blkDelay);
    EXPECT_EQ(p.Delay.Bypass, 1);
    toggleBypass(p, link::blkDelay);
    EXPECT_EQ(p.Delay.Bypass, 0);
    // A nonzero byte counts as bypassed, so toggling 7 must switch the block on with 0; flipping
    // the lowest bit would leave 6.
    p.Reverb.Bypass = 7;
    toggleBypass(p, link::blkReverb);
    EXPECT_EQ(p.Reverb.Bypass, 0);
}

TEST(EffectChainLogic, CircleColoursFollowBypassBytesInChainOrder)
{
    TPresetConfig p{};
    p.IR.Bypass = 1;
    // Nonzero with its lowest bit clear, so a colour choice that looked at bit 0 alone would fail
    // here. IR is at index 1 of the chain and Modu at index 4.
    p.Modu.Bypass = 0x80;
    const auto colours = circleColours(p);
    const std::uint32_t expected[] = {kColourBlockOn, kColourBlockBypassed, kColourBlockOn, kColourBlockOn,
                                      kColourBlockBypassed, kColourBlockOn, kColourBlockOn};
    for (std::size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], expected[i]) << kChainBlocks[i].circle;
}

// Two comparisons decide the result: Preset against the bank entry that CurPresetNo names, and
// Settings against SettingsSent. Each is broken and made equal again in turn, so that neither can
// hide the other.
TEST(EffectChainLogic, ModifiedComparesPresetWithBankAndSettingsFrameBytes)
{
    link::LinkImages im;
    im.CurPresetNo = 5;
    im.PresetBank[5].Gate.MixL = 40;
    im.Preset = im.PresetBank[5];
    EXPECT_FALSE(isModified(im));
    im.Preset.bytes()[1023] = 1;  // even an unused byte counts
    EXPECT_TRUE(isModified(im));
    im.Preset = im.PresetBank[5];

    im.Settings.bytes()[23] = 9;  // last byte of the settings frame
    EXPECT_TRUE(isModified(im));
    im.SettingsSent.bytes()[23] = 9;
    im.Settings.MIDIRemapArray[3] = 4;  // the map goes by its own command: not a modification
    EXPECT_FALSE(isModified(im));

    EXPECT_EQ(modifiedMarkColour(true), 0xFF00BFFFu);
    EXPECT_EQ(modifiedMarkColour(false), 0xFFE0E6ECu);
}

TEST(EffectChainLogic, PresetNumberPastTheBankIsNotUsedAsIndex)
{
    link::LinkImages im;
    im.CurPresetNo = 200;
    im.PresetBank[127].Gate.HoldL = 3;
    // Preset equals entry 127, and with the number 200 the answer must still be false, without a
    // read past the array.
    im.Preset = im.PresetBank[127];
    EXPECT_FALSE(isModified(im));
}

TEST(EffectChainLogic, PageTableMatchesChainBlocks)
{
    // kChainButtons is indexed by page number while chainBlockOfPage looks a block up by page, so
    // both tables must name the same button. A page without a block, such as pageGeneral, gives
    // null.
    for (const auto& b : kChainBlocks) {
        ASSERT_NE(chainBlockOfPage(b.page), nullptr);
        EXPECT_EQ(kChainButtons[static_cast<std::size_t>(b.page)].button, b.button);
    }
    EXPECT_EQ(chainBlockOfPage(pageGeneral), nullptr);
    EXPECT_TRUE(pageShowsBlock(*chainBlockOfPage(pageIR), "tabIRSerial"));
    EXPECT_FALSE(pageShowsBlock(*chainBlockOfPage(pageIR), "tabEQ"));
    EXPECT_FALSE(pageShowsBlock(*chainBlockOfPage(pageGate), ""));
}

}  // namespace
}  // namespace irr::editor
