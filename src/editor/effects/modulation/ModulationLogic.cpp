/*
 * Holds the byte-level rules of the Modu block that chorus and tremolo share: conversions between
 * knob values and stored bytes, one function per kind of edit, and a reader that turns the block
 * back into display values. The functions keep no state of their own; each edit changes the preset
 * record it is handed. Edits that clear Bypass lose the record of whether the block was off, so
 * the knob and rate edits take their frame flag first and return it. Mode numbers pass one shared
 * range check on the way in and on the way out.
 */
#include "editor/effects/modulation/ModulationLogic.h"

#include "editor/effects/general/GeneralGateLogic.h"

#include <algorithm>
#include <cmath>

namespace irr::editor {

using link::Byte;

// The position is the stored mode byte, so a new name goes at the end and the count in the header
// grows with it.
const std::array<std::string_view, kChorusModeCount> kChorusModeNames{
    "NORMAL", "CROSS-FBACK", "DIMENSION", "4 VOICES", "ALPINE", "PHAT I",
    "PHAT I CROSS", "PHAT II", "PHAT I-II", "DIM INV", "SIMPLE",
};

const std::array<std::string_view, kTremoloModeCount> kTremoloModeNames{
    "NORMAL", "PAN", "NORMAL+PAN", "HARMONIC", "HARMONIC INV", "TREM", "HARMVAC",
};

const std::array<std::string_view, 12> kChorusPresetNames{
    "MANUAL", "CHORUS", "DIMENSION 1", "DIMENSION 2", "DIMENSION 3", "SOFT CHORUS 1",
    "SOFT CHORUS 2", "WARM CHORUS 1", "WARM CHORUS 2", "FLANGER", "FLANGER 2", "VIBRATO",
};

const std::array<std::string_view, 6> kTremoloPresetNames{
    "MANUAL", "NORMAL", "PAN", "NORMAL+PAN", "HARMONIC", "HARMONIC INV",
};

// After item 0 the entries run in threes, triplet, plain, dotted, from 1:64 up to a whole note:
// bytes 13, 14 and 15 are the three forms of 1:4.
const std::array<std::string_view, 22> kSyncNames{
    "MANUAL", "1:64 TRI", "1:64", "1:64 dot", "1:32 TRI", "1:32 ", "1:32 dot ", "1:16  TRI",
    "1:16 ", "1:16 dot ", "1:8  TRI", "1:8 ", "1:8 dot ", "1:4  TRI", "1:4 ", "1:4 dot ",
    "1:2  TRI", "1:2 ", "1:2 dot ", "1     TRI", "1 ", "1   dot",
};

namespace {

// One chorus preset row, in the order of the fields it sets.
struct ChorusPresetRow {
    // The table below fills these fields by position, so reordering them would silently move its
    // numbers to other settings.
    Byte depth;
    std::uint16_t rate;  // hundredths of a Hz
    Byte delay;
    Byte feedback;  // stored: feedback + 100
    Byte lfo;
    Byte mode;
    Byte lowCut;
    Byte dry;
    Byte wet;
};

// Items 1..11 of the chorus PRESET popup.
constexpr std::array<ChorusPresetRow, 11> kChorusPresets{{
    {50, 50, 50, 100, 2, 0, 2, 100, 70},   // CHORUS
    {40, 25, 22, 100, 2, 2, 9, 100, 70},   // DIMENSION 1
    {50, 25, 14, 100, 2, 2, 3, 100, 70},   // DIMENSION 2
    {30, 50, 17, 100, 2, 2, 3, 100, 70},   // DIMENSION 3
    {27, 140, 7, 100, 2, 4, 1, 100, 70},   // SOFT CHORUS 1
    {27, 140, 14, 100, 2, 4, 1, 100, 70},  // SOFT CHORUS 2
    {39, 148, 11, 100, 5, 5, 1, 100, 70},  // WARM CHORUS 1
    {20, 198, 15, 100, 5, 5, 1, 100, 70},  // WARM CHORUS 2
    {50, 25, 3, 170, 2, 0, 0, 70, 70},     // FLANGER
    {50, 25, 3, 30, 2, 0, 0, 70, 70},      // FLANGER 2
    {10, 140, 0, 100, 5, 3, 0, 0, 90},     // VIBRATO
}};

// Popup items and stored bytes both pass through here; the -1 of a popup without a selection fails
// the lower bound.
bool validMode(ModEffect effect, int item)
{
    return item >= 0 && item < (effect == ModEffect::chorus ? kChorusModeCount : kTremoloModeCount);
}

}  // namespace

std::string_view syncName(Byte sync) { return sync < kSyncNames.size() ? kSyncNames[sync] : std::string_view{}; }

// Rounds twice: 0.1246 becomes 0.125 and then 13, where a single rounding would give 12. NaN and
// infinity return 0 early, and the clamp keeps the cast within 16 bits, since converting an
// out-of-range double is undefined.
std::uint16_t rateToWord(float hz)
{
    const double value = static_cast<double>(hz);
    if (!std::isfinite(value))
        return 0;
    // The knob keeps three decimals; the word keeps hundredths, rounded.
    const double milli = std::round(value * 1000.0) / 1000.0;
    return static_cast<std::uint16_t>(std::clamp(std::round(milli * 100.0), 0.0, 65535.0));
}

float rateFromWord(std::uint16_t word) { return static_cast<float>(word) / 100.0F; }

// The offset makes the signed range fit an unsigned byte: -100 is stored as 0, 0 as 100 and +70 as
// 170.
Byte feedbackToByte(float feedback) { return plainToByte(static_cast<float>(static_cast<double>(feedback) + 100.0)); }
int feedbackFromByte(Byte b) { return static_cast<int>(b) - 100; }

Byte flagForSwitchOn(const link::TPresetConfig& preset) { return preset.Modu.Bypass != 0 ? 1 : 0; }

Byte applyModKnobEdit(link::TPresetConfig& preset, const ModKnobValues& v)
{
    // Must be read before Bypass is cleared below, or it would be 0 for every edit.
    const Byte flag = flagForSwitchOn(preset);
    auto& m = preset.Modu;
    m.Index = 1;
    m.Bypass = 0;
    m.ChDepth = plainToByte(v.chDepth);
    m.ChDelay = plainToByte(v.chDelay);
    m.ChFBack = feedbackToByte(v.chFeedback);
    m.ChHP = plainToByte(v.chLowCut);
    m.ChDry = plainToByte(v.chDry);
    m.ChWet = plainToByte(v.chWet);
    if (validMode(ModEffect::chorus, v.chMode))
        m.ChMode = static_cast<Byte>(v.chMode);
    // Tremolo bytes are written even when a chorus knob moved, so the caller has to fill in the
    // values of both effects.
    m.TrDepth = plainToByte(v.trDepth);
    m.TrDry = plainToByte(v.trDry);
    m.TrWet = plainToByte(v.trWet);
    if (validMode(ModEffect::tremolo, v.trMode))
        m.TrMode = static_cast<Byte>(v.trMode);
    return flag;
}

Byte applyModRateEdit(link::TPresetConfig& preset, ModEffect effect, const ModKnobValues& v, float rateHz)
{
    // The flag comes from this call because Bypass is already 0 once it returns.
    const Byte flag = applyModKnobEdit(preset, v);
    auto& m = preset.Modu;
    if (effect == ModEffect::chorus) {
        m.ChRate = rateToWord(rateHz);
        m.ChSync = 0;
    } else {
        m.TrRate = rateToWord(rateHz);
        m.TrSync = 0;
    }
    return flag;
}

void applyLfoChoice(link::TPresetConfig& preset, ModEffect effect, Byte value)
{
    preset.Modu.Bypass = 0;
    (effect == ModEffect::chorus ? preset.Modu.ChLFO : preset.Modu.TrLFO) = value;
}

void applyModeChoice(link::TPresetConfig& preset, ModEffect effect, int item)
{
    // An item outside the list leaves mode and on/off bytes alone, yet Index and Bypass are still
    // set.
    auto& m = preset.Modu;
    // The popup only offers its own items; anything else keeps the byte.
    if (validMode(effect, item)) {
        if (effect == ModEffect::chorus)
            m.ChMode = static_cast<Byte>(item), m.ChOnOff = 1;
        else
            m.TrMode = static_cast<Byte>(item), m.TrOnOff = 1;
    }
    m.Index = 1;
    m.Bypass = 0;
}

void applyEffectBoxes(link::TPresetConfig& preset, bool chorusOn, bool tremoloOn)
{
    preset.Modu.ChOnOff = chorusOn ? 1 : 0;
    preset.Modu.TrOnOff = tremoloOn ? 1 : 0;
    preset.Modu.Bypass = 0;
}

bool applyChorusPreset(link::TPresetConfig& preset, int item)
{
    if (item < 1 || item > static_cast<int>(kChorusPresets.size()))
        return false;
    // Item 0 is MANUAL and has no row, hence the shift by one: item 9, FLANGER, takes row 8 with
    // rate 25 (0.25 Hz) and feedback 170 (+70).
    const ChorusPresetRow& row = kChorusPresets[static_cast<std::size_t>(item - 1)];
    auto& m = preset.Modu;
    m.ChDepth = row.depth;
    m.ChRate = row.rate;
    m.ChDelay = row.delay;
    m.ChFBack = row.feedback;
    m.ChLFO = row.lfo;
    m.ChMode = row.mode;
    m.ChHP = row.lowCut;
    m.ChDry = row.dry;
    m.ChWet = row.wet;
    m.ChSync = 0;
    m.Index = 1;
    return true;
}

bool applyTremoloPreset(link::TPresetConfig& preset, int item)
{
    // This bound excludes the size because the name list counts MANUAL, while the chorus row table
    // does not.
    if (item < 1 || item >= static_cast<int>(kTremoloPresetNames.size()))
        return false;
    auto& m = preset.Modu;
    m.TrMode = static_cast<Byte>(item - 1);  // the presets are the first five modes
    m.TrSync = 0;
    m.TrLFO = 2;
    m.TrDepth = 100;
    m.TrRate = 40;  // 0.40 Hz
    m.TrDry = 0;
    m.TrWet = 100;
    return true;
}

Byte modBypassFromOnBox(bool ticked) { return ticked ? 0 : 1; }
// Any nonzero byte counts as bypassed, not just the 1 written by the box.
bool modOnBoxFromBypass(Byte bypass) { return bypass == 0; }

// A byte outside the list yields no item instead of a clamped one, so the popup can stay empty and
// a later knob edit keeps the byte.
std::optional<int> modeItemFromByte(ModEffect effect, Byte mode)
{
    if (validMode(effect, mode))
        return static_cast<int>(mode);
    return std::nullopt;
}

ModDisplay readModDisplay(const link::TPresetConfig& preset)
{
    const auto& m = preset.Modu;
    // Designated initialisers must follow the declaration order of ModDisplay, so a new field goes
    // in the same place in both.
    return ModDisplay{
        .blockOn = modOnBoxFromBypass(m.Bypass),
        .chorusOn = m.ChOnOff != 0,
        .chRateHz = rateFromWord(m.ChRate),
        .chDepth = plainFromByte(m.ChDepth),
        .chDelay = plainFromByte(m.ChDelay),
        .chFeedback = static_cast<float>(feedbackFromByte(m.ChFBack)),
        .chLowCut = plainFromByte(m.ChHP),
        .chDry = plainFromByte(m.ChDry),
        .chWet = plainFromByte(m.ChWet),
        .chModeItem = modeItemFromByte(ModEffect::chorus, m.ChMode),
        .chLfo = m.ChLFO,
        .chSync = m.ChSync,
        .tremoloOn = m.TrOnOff != 0,
        .trRateHz = rateFromWord(m.TrRate),
        .trDepth = plainFromByte(m.TrDepth),
        .trDry = plainFromByte(m.TrDry),
        .trWet = plainFromByte(m.TrWet),
        .trModeItem = modeItemFromByte(ModEffect::tremolo, m.TrMode),
        .trLfo = m.TrLFO,
        .trSync = m.TrSync,
    };
}

}  // namespace irr::editor
