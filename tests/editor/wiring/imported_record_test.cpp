// An imported preset record is checked field by field against what the pages
// and the rename box write; the first field that no page would write is named.
#include "editor/wiring/ImportedRecordCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace irr::editor {
namespace {

using link::TPresetConfig;

// A record as the pages leave it: levels at 0 dB, a quiet gate, a plain name.
TPresetConfig pageRecord()
{
    // Value-initialising zeroes every field not set below, such as the gate's right threshold and
    // the compressor attacks. The first case expects those zeros to pass the check too.
    TPresetConfig r{};
    r.General.Version = 1;
    for (int i = 0; i < 2; ++i) {
        // Levels are stored as dB plus 30, so 30 is 0 dB. The output level case stores 61 and is
        // reported as 31 dB.
        r.General.InputLevel[i] = 30;
        r.General.OutputLevel[i] = 30;
    }
    // The threshold is stored without its sign, so 60 means -60 dB and 0xFF reads as -255 dB.
    r.Gate.TresholdL = 60;
    // Release counts in steps of 20 ms: 100 is 2000 ms, and 101 is refused as 2020 ms.
    r.Gate.ReleaseL = 100;
    r.Gate.MixR = 100;
    r.setNameText("CLEAN +2_A-1");
    // The slider runs against the stored value, as 30 minus it: 15 is the middle, and 31 shows up
    // as -1.
    for (int s = 0; s < 2; ++s)
        r.EQ.Level[s] = 15;
    for (int b = 0; b < 10; ++b) {
        r.EQ.Freq[b] = static_cast<std::uint16_t>(100 * (b + 1));
        // Q has to be set in every band, because a zero left by the initialiser would be refused.
        r.EQ.Q[b] = 7;
        // Gain is stored in tenths of a dB above -12 dB, so 120 is 0 dB, 240 is +12 dB and 241 is
        // too much.
        r.EQ.Gain[b] = 120;
    }
    // Both ratios need a value for the same reason as Q: a ratio of 0 is refused.
    r.Dyn.RatioL = 4;
    r.Dyn.RatioR = 1;
    r.Dyn.OutputL = 30;
    return r;
}

// Each case spoils or stretches one part of a good record. The edge cases set several fields to
// their limits at once and must still be accepted.
TEST(ImportedRecord, NamesTheFirstFieldNoPageWouldWrite)
{
    struct Case {
        const char* name;
        std::function<void(TPresetConfig&)> change;
        std::string says;  // empty: accepted
    };
    const std::vector<Case> cases{
        {"as the pages write it", [](TPresetConfig&) {}, ""},
        {"gate edges", [](TPresetConfig& r) { r.Gate.TresholdR = 100; r.Gate.HoldL = 100; r.Gate.ReleaseR = 100; }, ""},
        {"gate threshold 0xFF", [](TPresetConfig& r) { r.Gate.TresholdL = 0xFF; },
         "gate's left threshold is -255 dB, outside the page's -100 to 0 dB"},
        {"gate release 101", [](TPresetConfig& r) { r.Gate.ReleaseR = 101; }, "gate's right release is 2020 ms"},
        {"gate mix 0xFF", [](TPresetConfig& r) { r.Gate.MixR = 0xFF; }, "gate's right mix is 255"},
        {"output level 61", [](TPresetConfig& r) { r.General.OutputLevel[1] = 61; }, "right output level is 31 dB"},
        {"control character in the name", [](TPresetConfig& r) { r.Name[3] = 0x07; },
         "preset name holds a character the rename box does not take (byte 3 is 0x07)"},
        {"byte above 0x7F in the name", [](TPresetConfig& r) { r.Name[0] = 0xE9; }, "(byte 0 is 0xE9)"},
        {"lower case", [](TPresetConfig& r) { r.Name[1] = 'l'; }, "(byte 1 is 0x6C)"},
        {"bytes after the end", [](TPresetConfig& r) { r.Name[40] = 'X'; }, "bytes after its end (byte 40 is 0x58)"},
        {"EQ edges", [](TPresetConfig& r) { r.EQ.Gain[0] = 240; r.EQ.Gain[1] = 0; r.EQ.Q[2] = 240; r.EQ.Q[3] = 1;
                                            r.EQ.Freq[4] = 20000; r.EQ.Level[1] = 0; r.EQ.Types[9] = 6; }, ""},
        {"EQ gain above +12 dB", [](TPresetConfig& r) { r.EQ.Gain[6] = 241; }, "EQ band 7 gain is"},
        {"EQ Q 0", [](TPresetConfig& r) { r.EQ.Q[0] = 0; }, "EQ band 1 Q is 0"},
        {"EQ frequency past 20 kHz", [](TPresetConfig& r) { r.EQ.Freq[9] = 20001; }, "EQ band 10 frequency is 20001 Hz"},
        {"EQ type 7", [](TPresetConfig& r) { r.EQ.Types[4] = 7; }, "EQ band 5 type is 7"},
        {"compressor edges", [](TPresetConfig& r) { r.Dyn.RatioL = 20; r.Dyn.OutputR = 60; r.Dyn.MixR = 100; }, ""},
        {"compressor ratio 0", [](TPresetConfig& r) { r.Dyn.RatioR = 0; }, "compressor's right ratio is 0"},
        {"compressor attack 0xFF", [](TPresetConfig& r) { r.Dyn.AttackL = 0xFF; }, "compressor's left attack is 255"},
        {"EQ level 31", [](TPresetConfig& r) { r.EQ.Level[0] = 31; }, "EQ's left level slider is -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case keeps one case's change from being reported in the next.
        TPresetConfig r = pageRecord();
        c.change(r);
        const std::optional<std::string> problem = importedRecordProblem(r);
        if (c.says.empty()) {
            // The message is streamed only when the expectation fails, which is when there is a
            // problem to dereference.
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        // This must be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(problem);
        // A substring is enough, so a case can quote just the part that matters, such as "(byte 0
        // is 0xE9)".
        EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    }
}

}  // namespace
}  // namespace irr::editor
