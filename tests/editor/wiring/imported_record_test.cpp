// An imported preset record is checked field by field against what the pages
// and the rename box write; the first field that no page would write is named.
#include "editor/wiring/ImportedRecordCheck.h"

#include "editor/effects/delay/DelayLogic.h"
#include "editor/effects/irblock/IrBlockLogic.h"
#include "editor/effects/modulation/ModulationLogic.h"
#include "editor/effects/reverb/ReverbLogic.h"
#include "editor/effects/tempo/TempoLogic.h"

#include <gtest/gtest.h>

#include <functional>

namespace irr::editor {
namespace {

using link::TPresetConfig;

// A record as the pages leave it: levels at 0 dB, a quiet gate, a plain name.
TPresetConfig pageRecord()
{
    TPresetConfig r{};
    r.General.Version = 1;
    for (int i = 0; i < 2; ++i) {
        r.General.InputLevel[i] = 30;
        r.General.OutputLevel[i] = 30;
    }
    r.Gate.TresholdL = 60;
    r.Gate.ReleaseL = 100;
    r.Gate.MixR = 100;
    r.setNameText("CLEAN +2_A-1");
    for (int s = 0; s < 2; ++s)
        r.EQ.Level[s] = 15;
    for (int b = 0; b < 10; ++b) {
        r.EQ.Freq[b] = static_cast<std::uint16_t>(100 * (b + 1));
        r.EQ.Q[b] = 7;
        r.EQ.Gain[b] = 120;
    }
    r.Dyn.RatioL = 4;
    r.Dyn.RatioR = 1;
    r.Dyn.OutputL = 30;
    r.General.BPM = 120;
    r.IR.Index = irSingle;
    r.IR.LeftPAN = 50;
    r.Modu.ChRate = 50;
    r.Delay.Index = kDelayStereo;
    r.Delay.DelayL = kDelayTimesMs[20];
    r.Delay.DelayR = kDelayTimesMs[30];
    r.Delay.SwTime = 25;
    r.Delay.Release = 250;
    return r;
}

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
        {"Index bytes no page reads", [](TPresetConfig& r) { r.Gate.Index = 0xFF; r.EQ.Index = 0; r.Dyn.Index = 9;
                                                             r.Modu.Index = 0; r.Reverb.Index = 7; }, ""},
        {"bypassed blocks", [](TPresetConfig& r) { r.Gate.Bypass = 1; r.IR.Bypass = 1; r.Reverb.Bypass = 1; }, ""},
        {"bypass 2", [](TPresetConfig& r) { r.Delay.Bypass = 2; }, "delay's bypass is 2, outside the page's 0 to 1"},
        {"tempo 0", [](TPresetConfig& r) { r.General.BPM = 0; }, "tempo is 0 BPM, outside the page's 1 to 999 BPM"},
        {"tempo 1000", [](TPresetConfig& r) { r.General.BPM = 1000; }, "tempo is 1000 BPM"},
        {"a global tempo keeps the preset's own", [](TPresetConfig& r) { r.General.UseGlobalBPM = 1;
                                                                          r.General.BPM = 0; }, ""},
        {"tempo lock 2", [](TPresetConfig& r) { r.General.UseGlobalBPM = 2; }, "tempo lock is 2"},
        {"IR mode 0", [](TPresetConfig& r) { r.IR.Index = 0; }, "IR block's mode is 0, outside the page's 1 to 4"},
        {"IR mode 5", [](TPresetConfig& r) { r.IR.Index = 5; }, "IR block's mode is 5"},
        {"IR slots are the import's", [](TPresetConfig& r) { r.IR.LeftMixer[0].IR = 0xFF; r.IR.RightMixer[1].IR = 230; }, ""},
        {"single: cut past the table", [](TPresetConfig& r) { r.IR.LeftHP = 40; }, "IR low cut is 40, outside the page's 0 to 39"},
        {"single: quality 5", [](TPresetConfig& r) { r.IR.Quality = 5; }, "IR quality is 5"},
        {"single: pan +51", [](TPresetConfig& r) { r.IR.LeftPAN = 101; }, "IR source pan is 51"},
        {"single: duo bytes stay the unit's", [](TPresetConfig& r) { r.IR.RightPAN = 0xFF; r.IR.RightHP = 0xFF; }, ""},
        {"duo: width 101", [](TPresetConfig& r) { r.IR.Index = irDuo; r.IR.RightPAN = 101; }, "IR width is 101"},
        {"duo: right high cut", [](TPresetConfig& r) { r.IR.Index = irDuo; r.IR.RightLP = 0x80; }, "IR right high cut is 128"},
        {"quad: balance 101", [](TPresetConfig& r) { r.IR.Index = irQuad; r.IR.RightMixer[0].Gain = 101; },
         "IR C/D balance is 101"},
        {"serial: level +21 dB", [](TPresetConfig& r) { r.IR.Index = irSerial; r.IR.RightMixer[1].Gain = 41; },
         "IR serial level is 21 dB, outside the page's -20 to 20 dB"},
        {"serial: mix 0xFF", [](TPresetConfig& r) { r.IR.Index = irSerial; r.IR.LeftMIX = 0xFF; }, "IR left mix is 255"},
        {"chorus rate 0 Hz", [](TPresetConfig& r) { r.Modu.ChRate = 0; }, "chorus rate is 0 Hz, outside the page's 0.01"},
        {"chorus rate 24.01 Hz", [](TPresetConfig& r) { r.Modu.ChRate = 2401; }, "chorus rate is 24.01"},
        {"a synced rate follows the tempo", [](TPresetConfig& r) { r.Modu.ChSync = 21; r.Modu.ChRate = 9999;
                                                                    r.Modu.TrSync = 1; r.Modu.TrRate = 0; }, ""},
        {"tremolo sync 22", [](TPresetConfig& r) { r.Modu.TrSync = 22; }, "tremolo tempo sync is 22, outside the page's 0 to 21"},
        {"chorus mode 11", [](TPresetConfig& r) { r.Modu.ChMode = 11; }, "chorus mode is 11"},
        {"chorus feedback 201", [](TPresetConfig& r) { r.Modu.ChFBack = 201; }, "chorus feedback is 101"},
        {"tremolo LFO 6", [](TPresetConfig& r) { r.Modu.TrLFO = 6; }, "tremolo LFO is 6"},
        {"delay mode 0", [](TPresetConfig& r) { r.Delay.Index = 0; }, "delay's mode is 0, outside the page's 1 to 2"},
        {"delay mode 3", [](TPresetConfig& r) { r.Delay.Index = 3; }, "delay's mode is 3"},
        {"delay time off the knob's steps", [](TPresetConfig& r) { r.Delay.DelayR = 1234; },
         "delay's tap 2 time is 1234 ms, which is none of the time knobs' steps"},
        {"delay time past the knobs", [](TPresetConfig& r) { r.Delay.DelayL = kDelayTimesMs[kQuadTimeTop + 1]; },
         "delay's tap 1 time is"},
        {"delay synced times to the cap", [](TPresetConfig& r) { r.Delay.SyncL = 21; r.Delay.DelayL = 2600;
                                                                  r.Delay.SyncR = 1; r.Delay.DelayR = 2; }, ""},
        {"delay synced time past the cap", [](TPresetConfig& r) { r.Delay.SyncL = 5; r.Delay.DelayL = 2601; },
         "delay's tap 1 synced time is 2601 ms"},
        {"delay sync 22", [](TPresetConfig& r) { r.Delay.SyncR = 22; }, "delay's tap 2 tempo sync is 22"},
        {"stereo: switch time 24", [](TPresetConfig& r) { r.Delay.SwTime = 24; },
         "delay's ducking switch time is 24, outside the page's 25 to 250"},
        {"stereo: attenuation -51 dB", [](TPresetConfig& r) { r.Delay.DuckAtt = 51; }, "ducking attenuation is -51 dB"},
        {"stereo: rate 2.01", [](TPresetConfig& r) { r.Delay.Rate = 201; }, "delay's modulation rate is 2.01"},
        {"stereo: the taps' bytes stay the unit's", [](TPresetConfig& r) { r.Delay.Delay3 = 1; r.Delay.Sync4 = 0xFF;
                                                                          r.Delay.Level[2] = 0xFF; }, ""},
        {"four taps: the stereo bytes stay the unit's", [](TPresetConfig& r) {
             r.Delay.Index = kDelayFourTaps; r.Delay.Delay3 = kDelayTimesMs[0]; r.Delay.Delay4 = 2600;
             r.Delay.SwTime = 0; r.Delay.Mode = 9; r.Delay.Pan[3] = 200; }, ""},
        {"four taps: tap 4 time", [](TPresetConfig& r) { r.Delay.Index = kDelayFourTaps; r.Delay.Delay3 = kDelayTimesMs[0];
                                                          r.Delay.Delay4 = 7; }, "delay's tap 4 time is 7 ms"},
        {"four taps: pan +101", [](TPresetConfig& r) { r.Delay.Index = kDelayFourTaps; r.Delay.Delay3 = kDelayTimesMs[0];
                                                        r.Delay.Delay4 = kDelayTimesMs[0]; r.Delay.Pan[1] = 201; },
         "delay's tap 2 pan is 101"},
        {"reverb type 24", [](TPresetConfig& r) { r.Reverb.Mode = 24; }, "reverb type is 24, outside the page's 0 to 23"},
        {"reverb tails 2", [](TPresetConfig& r) { r.Reverb.Tails = 2; }, "reverb tails is 2"},
        {"reverb level 101", [](TPresetConfig& r) { r.Reverb.Reverb = 101; }, "reverb level is 101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPresetConfig r = pageRecord();
        c.change(r);
        const std::optional<std::string> problem = importedRecordProblem(r);
        if (c.says.empty()) {
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    }
}

// Whatever the pages' own writers leave at the ends of their knobs is taken:
// the check refuses nothing a player could have made.
TEST(ImportedRecord, TakesEveryPageWriterAtTheEndsOfItsKnobs)
{
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        const auto end = [top](KnobRange r) { return top ? r.max : r.min; };
        const float percent = end(kPercentRange);
        TPresetConfig r = pageRecord();
        writeIrSingle(r, {end(kIrCutRange), end(kIrCutRange), end(kIrPanRange), percent, percent, end(kIrQualityRange), 3});
        EXPECT_FALSE(importedRecordProblem(r)) << *importedRecordProblem(r);
        writeIrQuad(r, {end(kIrCutRange), end(kIrCutRange), end(kIrCutRange), end(kIrCutRange), percent, percent,
                        percent, percent, percent});
        EXPECT_FALSE(importedRecordProblem(r)) << *importedRecordProblem(r);
        writeIrSerial(r, {end(kIrCutRange), end(kIrCutRange), end(kIrPanRange), end(kIrSerialLevelRange), percent,
                          percent, percent, 1, 2, 3});
        EXPECT_FALSE(importedRecordProblem(r)) << *importedRecordProblem(r);

        const ModKnobValues mod{percent, percent, end(kChorusFeedbackRange), percent, percent, percent, top ? 10 : 0,
                                percent, percent, percent, top ? 6 : 0};
        applyModRateEdit(r, ModEffect::chorus, mod, end(kChorusRateRange));
        applyModRateEdit(r, ModEffect::tremolo, mod, end(kTremoloRateRange));
        applyLfoChoice(r, ModEffect::chorus, static_cast<link::Byte>(top ? kLfoButtonCount - 1 : 0));
        EXPECT_FALSE(importedRecordProblem(r)) << *importedRecordProblem(r);

        applyStereoKnobs(r, {percent, percent, percent, percent, percent, end(kDelayRateRange), percent, percent,
                             percent, end(kDuckTimeRange), end(kDuckTimeRange),
                             top ? kDuckAttenuationRange.min : kDuckAttenuationRange.max});
        applyTimeKnob(r, kDelayStereo, 0, top ? kStereoTimeTop : 0);
        applyModeTails(r, top ? 2 : 0, top ? 1 : 0);
        EXPECT_FALSE(importedRecordProblem(r)) << *importedRecordProblem(r);
        DelayQuadKnobs quad{percent, percent, percent, percent, {}, {}};
        quad.pan.fill(end(kTapPanRange));
        quad.level.fill(percent);
        applyQuadKnobs(r, quad);
        for (int tap = 0; tap < kDelayTapCount; ++tap)
            applyTimeKnob(r, kDelayFourTaps, tap, top ? kQuadTimeTop : 0);
        EXPECT_FALSE(importedRecordProblem(r)) << *importedRecordProblem(r);

        applyReverbType(r, top ? kReverbTypeCount - 1 : 0, top ? 1 : 0);
        applyReverbLevels(r, {percent, percent, percent});
        r.General.BPM = static_cast<std::uint16_t>(top ? kTempoMax : kTempoMin);
        EXPECT_FALSE(importedRecordProblem(r)) << *importedRecordProblem(r);
    }
}

}  // namespace
}  // namespace irr::editor
