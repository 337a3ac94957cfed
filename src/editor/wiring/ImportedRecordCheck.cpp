#include "editor/wiring/ImportedRecordCheck.h"

#include "editor/effects/delay/DelayLogic.h"
#include "editor/effects/dynamics/DynamicsLogic.h"
#include "editor/effects/eq/EqLogic.h"
#include "editor/effects/general/GeneralGateLogic.h"
#include "editor/effects/irblock/IrBlockLogic.h"
#include "editor/effects/modulation/ModulationLogic.h"
#include "editor/effects/reverb/ReverbLogic.h"
#include "editor/effects/tempo/TempoLogic.h"
#include "editor/presets/PresetLogic.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace irr::editor {

namespace {

std::string valueText(float v)
{
    const int whole = static_cast<int>(v);
    return static_cast<float>(whole) == v ? std::to_string(whole) : std::to_string(v);
}

std::optional<std::string> outside(const std::string& field, double value, const char* unit, double min, double max)
{
    // The pages' conversions work in tenths: an edge value may come out a hair off.
    constexpr double kSlack = 1e-9;
    if (value >= min - kSlack && value <= max + kSlack)
        return std::nullopt;
    return "its " + field + " is " + valueText(static_cast<float>(value)) + unit + ", outside the page's "
           + valueText(static_cast<float>(min)) + " to " + valueText(static_cast<float>(max)) + unit;
}

std::optional<std::string> outside(const std::string& field, float value, const char* unit, KnobRange range)
{
    return outside(field, value, unit, range.min, range.max);
}

// One field as its page shows it, and the range the page writes.
struct Field {
    std::string name;
    double value;
    const char* unit;
    KnobRange range;
};

std::optional<std::string> firstOutside(const std::vector<Field>& fields)
{
    for (const Field& f : fields)
        if (auto p = outside(f.name, f.value, f.unit, f.range.min, f.range.max))
            return p;
    return std::nullopt;
}

// A byte that picks an item of a list (a popup, a button row): 0 to count - 1.
constexpr KnobRange listRange(std::size_t count) { return {0, static_cast<float>(count) - 1}; }
// An on/off byte: the boxes write 0 or 1.
constexpr KnobRange kOffOnRange{0, 1};

std::optional<std::string> generalProblem(const link::TPresetConfig& record)
{
    const link::TGeneral& g = record.General;
    std::vector<Field> fields{{"tempo lock", double(g.UseGlobalBPM), "", kOffOnRange}};
    // Locked to the global tempo, the preset's own tempo is kept as the unit had it.
    if (g.UseGlobalBPM == 0)
        fields.push_back({"tempo", double(g.BPM), " BPM", KnobRange{kTempoMin, kTempoMax}});
    return firstOutside(fields);
}

std::optional<std::string> bypassProblem(const link::TPresetConfig& record)
{
    // Every effect page's on box writes its block's Bypass as 0 or 1.
    return firstOutside({
        {"gate's bypass", double(record.Gate.Bypass), "", kOffOnRange},
        {"IR block's bypass", double(record.IR.Bypass), "", kOffOnRange},
        {"EQ's bypass", double(record.EQ.Bypass), "", kOffOnRange},
        {"compressor's bypass", double(record.Dyn.Bypass), "", kOffOnRange},
        {"modulation's bypass", double(record.Modu.Bypass), "", kOffOnRange},
        {"delay's bypass", double(record.Delay.Bypass), "", kOffOnRange},
        {"reverb's bypass", double(record.Reverb.Bypass), "", kOffOnRange},
    });
}

// The IR block as the page of its mode writes it. The slot bytes are not
// looked at: the import points them at the slots it makes.
std::optional<std::string> irProblem(const link::TPresetConfig& record)
{
    const link::TIR& ir = record.IR;
    if (auto p = outside("IR block's mode", ir.Index, "", irSingle, irSerial))
        return p;
    const auto cut = [](const char* name, link::Byte b) { return Field{std::string("IR ") + name, double(b), "", kIrCutRange}; };
    const auto percent = [](const char* name, link::Byte b) { return Field{std::string("IR ") + name, double(b), "", kPercentRange}; };
    const Field pan{"IR source pan", double(int(ir.LeftPAN) - 50), "", kIrPanRange};
    std::vector<Field> fields{
        {"IR quality", double(ir.Quality), "", kIrQualityRange},
        percent("left mix", ir.LeftMIX),
        percent("right mix", ir.RightMIX),
    };
    switch (ir.Index) {
    case irSingle:
        fields.insert(fields.end(), {cut("low cut", ir.LeftHP), cut("high cut", ir.LeftLP), pan});
        break;
    case irDuo:
    case irQuad:
        fields.insert(fields.end(), {cut("left low cut", ir.LeftHP), cut("left high cut", ir.LeftLP),
                                     cut("right low cut", ir.RightHP), cut("right high cut", ir.RightLP),
                                     percent("width", ir.RightPAN)});
        if (ir.Index == irQuad)
            fields.insert(fields.end(), {percent("A/B balance", ir.LeftMixer[0].Gain),
                                         percent("C/D balance", ir.RightMixer[0].Gain)});
        break;
    default:  // serial
        fields.insert(fields.end(), {cut("low cut", ir.RightHP), cut("high cut", ir.RightLP), pan,
                                     {"IR serial level", double(int(ir.RightMixer[1].Gain) - 20), " dB", kIrSerialLevelRange},
                                     percent("serial blend", ir.RightMixer[0].Gain)});
        break;
    }
    return firstOutside(fields);
}

std::optional<std::string> modulationProblem(const link::TPresetConfig& record)
{
    const link::TMod& m = record.Modu;
    std::vector<Field> fields{
        {"chorus on/off", double(m.ChOnOff), "", kOffOnRange},
        {"chorus depth", double(m.ChDepth), "", kPercentRange},
        {"chorus delay", double(m.ChDelay), "", kPercentRange},
        {"chorus feedback", double(feedbackFromByte(m.ChFBack)), "", kChorusFeedbackRange},
        {"chorus LFO", double(m.ChLFO), "", listRange(kLfoButtonCount)},
        {"chorus mode", double(m.ChMode), "", listRange(kChorusModeCount)},
        {"chorus tempo sync", double(m.ChSync), "", listRange(kSyncCount)},
        {"chorus low cut", double(m.ChHP), "", kPercentRange},
        {"chorus dry", double(m.ChDry), "", kPercentRange},
        {"chorus wet", double(m.ChWet), "", kPercentRange},
        {"tremolo on/off", double(m.TrOnOff), "", kOffOnRange},
        {"tremolo mode", double(m.TrMode), "", listRange(kTremoloModeCount)},
        {"tremolo LFO", double(m.TrLFO), "", listRange(kLfoButtonCount)},
        {"tremolo tempo sync", double(m.TrSync), "", listRange(kSyncCount)},
        {"tremolo depth", double(m.TrDepth), "", kPercentRange},
        {"tremolo dry", double(m.TrDry), "", kPercentRange},
        {"tremolo wet", double(m.TrWet), "", kPercentRange},
    };
    // A synced rate follows the tempo; only a manual one is the knob's.
    if (m.ChSync == 0)
        fields.push_back({"chorus rate", rateFromWord(m.ChRate), " Hz", kChorusRateRange});
    if (m.TrSync == 0)
        fields.push_back({"tremolo rate", rateFromWord(m.TrRate), " Hz", kTremoloRateRange});
    return firstOutside(fields);
}

// A tap's time: a manual one is one of the time knobs' steps, a synced one
// is computed from the tempo and never longer than the four taps' cap.
std::optional<std::string> tapTimeProblem(const link::TDelay& d, int tap)
{
    const std::string name = "delay's tap " + std::to_string(tap + 1);
    const link::Byte sync = tapSync(d, tap);
    if (auto p = outside(name + " tempo sync", sync, "", 0, kSyncCount - 1))
        return p;
    const std::uint16_t ms = tapTime(d, tap);
    if (sync != 0)
        return outside(name + " synced time", ms, " ms", 0, kQuadDelayCap);
    // The four taps' knobs reach furthest; the table's last steps lie beyond them.
    const auto reachable = kDelayTimesMs.begin() + kQuadTimeTop + 1;
    if (std::find(kDelayTimesMs.begin(), reachable, ms) == reachable)
        return "its " + name + " time is " + std::to_string(ms) + " ms, which is none of the time knobs' steps";
    return std::nullopt;
}

std::optional<std::string> delayProblem(const link::TPresetConfig& record)
{
    const link::TDelay& d = record.Delay;
    if (auto p = outside("delay's mode", d.Index, "", kDelayStereo, kDelayFourTaps))
        return p;
    const bool stereo = d.Index == kDelayStereo;
    for (int tap = 0; tap < (stereo ? 2 : kDelayTapCount); ++tap)
        if (auto p = tapTimeProblem(d, tap))
            return p;
    std::vector<Field> fields{
        {"delay's tails", double(d.Tails), "", listRange(kDelayTailsNames.size())},
        {"delay's feedback", double(d.FBack), "", kPercentRange},
        {"delay's feedback high cut", double(d.LP), "", kPercentRange},
        {"delay's dry", double(d.Dry), "", kPercentRange},
        {"delay's wet", double(d.Wet), "", kPercentRange},
        {"delay's ducking", double(d.Ducking), "", kPercentRange},
    };
    if (stereo) {
        fields.insert(fields.end(), {
            {"delay's mode popup", double(d.Mode), "", listRange(kDelayModeNames.size())},
            {"delay's low cut", double(d.HP), "", kPercentRange},
            {"delay's LFO", double(d.LFO), "", listRange(kDelayLfoCount)},
            {"delay's modulation rate", delayRateFromByte(d.Rate), "", kDelayRateRange},
            {"delay's modulation depth", double(d.Depth), "", kPercentRange},
            {"delay's ducking attack", double(d.Attack), "", kPercentRange},
            {"delay's ducking switch time", double(d.SwTime), "", kDuckTimeRange},
            {"delay's ducking release", double(d.Release), "", kDuckTimeRange},
            {"delay's ducking attenuation", duckAttFromByte(d.DuckAtt), " dB", kDuckAttenuationRange},
        });
    } else {
        for (std::size_t t = 0; t < kDelayTapCount; ++t) {
            const std::string tap = "delay's tap " + std::to_string(t + 1);
            fields.push_back({tap + " level", double(d.Level[t]), "", kPercentRange});
            fields.push_back({tap + " pan", double(tapPanFromByte(d.Pan[t])), "", kTapPanRange});
        }
    }
    return firstOutside(fields);
}

std::optional<std::string> reverbProblem(const link::TPresetConfig& record)
{
    const link::TReverb& r = record.Reverb;
    return firstOutside({
        {"reverb type", double(r.Mode), "", listRange(kReverbTypeCount)},
        {"reverb tails", double(r.Tails), "", listRange(kTailsNames.size())},
        {"reverb dry", double(r.Dry), "", kPercentRange},
        {"reverb wet", double(r.Wet), "", kPercentRange},
        {"reverb level", double(r.Reverb), "", kPercentRange},
    });
}

std::optional<std::string> eqProblem(const link::TPresetConfig& record)
{
    const link::TEQ& eq = record.EQ;
    const char* const sides[] = {"left", "right"};
    for (int s = 0; s < 2; ++s) {
        if (auto p = outside(std::string("EQ's ") + sides[s] + " level slider", levelSliderFromByte(eq.Level[s]), "",
                             0, kLevelSliderMax))
            return p;
    }
    for (int b = 0; b < kEqBands; ++b) {
        const std::string band = "EQ band " + std::to_string(b + 1);
        if (auto p = outside(band + " frequency", freqBoxFromWord(eq.Freq[b]), " Hz", kFreqBoxMin, kFreqBoxMax))
            return p;
        if (auto p = outside(band + " Q", qBoxFromByte(eq.Q[b]), "", kQBoxMin, kQBoxMax))
            return p;
        if (auto p = outside(band + " gain", gainBoxFromByte(eq.Gain[b]), " dB", kGainBoxMin, kGainBoxMax))
            return p;
        if (eq.Types[b] >= kEqTypeCount)
            return "its " + band + " type is " + std::to_string(eq.Types[b]) + ", which names no EQ type";
    }
    return std::nullopt;
}

std::string hexByte(link::Byte b)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    return std::string{'0', 'x', hex[b >> 4], hex[b & 0xF]};
}

std::optional<std::string> nameProblem(const link::TPresetConfig& record)
{
    const auto& name = record.Name;
    std::size_t end = 0;
    while (end < link::kNameLength && name[end] != 0)
        ++end;
    for (std::size_t i = 0; i < end; ++i) {
        if (!bankNameCharAllowed(static_cast<char>(name[i])))
            return "its preset name holds a character the rename box does not take (byte " + std::to_string(i)
                   + " is " + hexByte(name[i]) + ")";
    }
    for (std::size_t i = end; i < link::kNameLength; ++i) {
        if (name[i] != 0)
            return "its preset name has bytes after its end (byte " + std::to_string(i) + " is " + hexByte(name[i]) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> dynProblem(const link::TPresetConfig& record)
{
    for (const DynSide side : {DynSide::left, DynSide::right}) {
        const std::string column = std::string("compressor's ") + (side == DynSide::left ? "left" : "right") + " ";
        const DynColumnValues v = dynValuesFromBytes(readDynColumn(record, side));
        const std::array<std::tuple<const char*, float, KnobRange>, 7> fields{{
            {"threshold", v.thresholdDb, kDynThresholdRange},
            {"attack", v.attackMs, kDynAttackRange},
            {"release", v.release, kDynReleaseRange},
            {"ratio", v.ratio, kDynRatioRange},
            {"decay", v.decayMs, kDynDecayRange},
            {"output", v.outputDb, kDynOutputRange},
            {"mix", v.mix, kDynMixRange},
        }};
        for (const auto& [name, value, range] : fields)
            if (auto p = outside(column + name, value, "", range))
                return p;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> importedRecordProblem(const link::TPresetConfig& record)
{
    if (auto problem = nameProblem(record))
        return problem;

    const LevelValues levels = readLevels(record);
    const std::array<std::pair<const char*, float>, 4> levelFields{{
        {"left input level", levels.inputL},
        {"right input level", levels.inputR},
        {"left output level", levels.outputL},
        {"right output level", levels.outputR},
    }};
    for (const auto& [field, value] : levelFields)
        if (auto problem = outside(field, value, " dB", kLevelRange))
            return problem;

    const GateValues gate = readGate(record);
    struct GateField {
        const char* name;
        float value;
        const char* unit;
        KnobRange range;
    };
    const std::array<GateField, 8> gateFields{{
        {"gate's left threshold", gate.left.thresholdDb, " dB", kGateThresholdRange},
        {"gate's left hold", gate.left.holdMs, " ms", kGateHoldRange},
        {"gate's left release", gate.left.releaseMs, " ms", kGateReleaseRange},
        {"gate's left mix", gate.left.mix, "", kGateMixRange},
        {"gate's right threshold", gate.right.thresholdDb, " dB", kGateThresholdRange},
        {"gate's right hold", gate.right.holdMs, " ms", kGateHoldRange},
        {"gate's right release", gate.right.releaseMs, " ms", kGateReleaseRange},
        {"gate's right mix", gate.right.mix, "", kGateMixRange},
    }};
    for (const GateField& f : gateFields)
        if (auto problem = outside(f.name, f.value, f.unit, f.range))
            return problem;
    // Index of the gate, EQ, compressor, modulation and reverb blocks means
    // nothing to their pages and stays as the unit had it until a page writes
    // its block, so any value may come back in a backup; it is not looked at.
    for (auto check : {generalProblem, bypassProblem, eqProblem, dynProblem, irProblem, modulationProblem,
                       delayProblem, reverbProblem})
        if (auto problem = check(record))
            return problem;
    return std::nullopt;
}

}  // namespace irr::editor
