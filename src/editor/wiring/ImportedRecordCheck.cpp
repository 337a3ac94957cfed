/*
 * Checks a preset record field by field and returns a sentence about the first value the pages
 * would not accept. The name is checked first, then the levels, the gate, the EQ and the
 * compressor. Stored values are turned into page units by the pages' own conversions and compared
 * with the pages' own ranges. Each helper hands back an optional text that its caller returns
 * unchanged, so the order of the checks decides which problem is named. The record itself is only
 * read.
 */
#include "editor/wiring/ImportedRecordCheck.h"

#include "editor/effects/dynamics/DynamicsLogic.h"
#include "editor/effects/eq/EqLogic.h"
#include "editor/effects/general/GeneralGateLogic.h"
#include "editor/presets/PresetLogic.h"

#include <array>
#include <tuple>

namespace irr::editor {

namespace {

// A value that survives the round trip through int is written without decimals: 20.0 gives "20".
// Anything else gets the six decimals of std::to_string, so 0.5 gives "0.500000".
std::string valueText(float v)
{
    const int whole = static_cast<int>(v);
    return static_cast<float>(whole) == v ? std::to_string(whole) : std::to_string(v);
}

// Both limits belong to the range. With a range of -20 to 20, a field "left input level" of 25 and
// the unit " dB" give "its left input level is 25 dB, outside the page's -20 to 20 dB". The unit
// carries its own leading space; an empty one leaves the bare numbers.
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
    // Five arguments select the overload above, so the slack applies here too.
    return outside(field, value, unit, range.min, range.max);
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
        // The arrays count from 0 and the text from 1: index 0 is reported as "EQ band 1".
        const std::string band = "EQ band " + std::to_string(b + 1);
        if (auto p = outside(band + " frequency", freqBoxFromWord(eq.Freq[b]), " Hz", kFreqBoxMin, kFreqBoxMax))
            return p;
        if (auto p = outside(band + " Q", qBoxFromByte(eq.Q[b]), "", kQBoxMin, kQBoxMax))
            return p;
        if (auto p = outside(band + " gain", gainBoxFromByte(eq.Gain[b]), " dB", kGainBoxMin, kGainBoxMax))
            return p;
        // A type is a choice and not a quantity, so it is compared exactly, without slack: the
        // highest accepted value is kEqTypeCount - 1.
        if (eq.Types[b] >= kEqTypeCount)
            return "its " + band + " type is " + std::to_string(eq.Types[b]) + ", which names no EQ type";
    }
    return std::nullopt;
}

// The high four bits pick the first digit and the low four the second: 74 is 4 * 16 + 10 and gives
// "0x4A".
std::string hexByte(link::Byte b)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    return std::string{'0', 'x', hex[b >> 4], hex[b & 0xF]};
}

std::optional<std::string> nameProblem(const link::TPresetConfig& record)
{
    const auto& name = record.Name;
    // Ends as the index of the first zero byte, or as kNameLength when the name fills the whole
    // field and has no terminator.
    std::size_t end = 0;
    while (end < link::kNameLength && name[end] != 0)
        ++end;
    for (std::size_t i = 0; i < end; ++i) {
        if (!bankNameCharAllowed(static_cast<char>(name[i])))
            return "its preset name holds a character the rename box does not take (byte " + std::to_string(i)
                   + " is " + hexByte(name[i]) + ")";
    }
    // The rest of the field must be zero. For the bytes 'A', 'B', 0, 'C' the end is 2, and byte 3
    // is reported. A name that fills the field skips this loop.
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
        // These fields are reported without a unit, so one range per value is all the table needs.
        // The left column is finished before the right one is looked at.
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
    // The gate mixes dB, ms and plain numbers, so each row brings its own unit.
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
    if (auto problem = eqProblem(record))
        return problem;
    return dynProblem(record);
}

}  // namespace irr::editor
