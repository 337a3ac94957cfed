/*
 * Converts between control values and the bytes of a preset's EQ block, and writes edits into that
 * block. An apply function bounds or rejects its input, switches the block on through beginEqEdit
 * and stores the result for its band or output and, when linked, for the partner as well. It
 * returns whether the block was bypassed before the edit, which the pages store in BlockFrameFlag
 * together with the bytes. The readers turn bytes back into control values and texts without
 * clamping them.
 */
#include "editor/effects/eq/EqLogic.h"

#include "controls/PointNumberText.h"

#include <algorithm>
#include <cmath>

namespace irr::editor {

using link::Byte;

// Indexed by the Types byte, so the order must follow the stored numbering: byte 5 reads LOW
// SHELF.
const std::array<std::string_view, kEqTypeCount> kEqTypeNames{
    "PEAK", "HIGH CUT", "LOW CUT", "BAND PASS", "NOTCH", "LOW SHELF", "HIGH SHELF",
};

namespace {

// The controls keep their values in range; this keeps a value that did not
// come from one (or a NaN) from wrapping around in a byte.
double bounded(double v, double lo, double hi)
{
    if (!(v >= lo))  // also NaN
        return lo;
    return std::min(v, hi);
}

long truncated(double v) { return static_cast<long>(std::trunc(v)); }

}  // namespace

// Its own inverse: 2 gives 7 and 7 gives 2. The band is not checked here, so the writers validate
// it first.
int eqPartnerBand(int band) { return band < 5 ? band + 5 : band - 5; }
bool eqBandValid(int band) { return band >= 0 && band < kEqBands; }

Byte beginEqEdit(link::TPresetConfig& preset)
{
    auto& eq = preset.EQ;
    // Bypass has to be read before it is cleared; a second edit in a row finds 0 and returns 0.
    const Byte flag = eq.Bypass != 0 ? 1 : 0;
    eq.Index = 1;
    eq.Bypass = 0;
    return flag;
}

Byte gainByteFromSlider(double sliderValue)
{
    // Slider 7.5 gives 240 - 75 = 165, which reads back as 4.5 dB; the ends 0 and 24 give 240 and
    // 0.
    return static_cast<Byte>(truncated(240.0 - 10.0 * bounded(sliderValue, 0, kGainSliderMax)));
}

double gainSliderFromByte(Byte gain) { return (240 - static_cast<int>(gain)) / 10.0; }

Byte levelByteFromSlider(double sliderValue)
{
    return static_cast<Byte>(truncated(30.0 - bounded(sliderValue, 0, kLevelSliderMax)));
}

double levelSliderFromByte(Byte level) { return 30 - static_cast<int>(level); }

Byte mixByteFromKnob(float kvalue) { return static_cast<Byte>(truncated(bounded(kvalue, 0, 100))); }

std::uint16_t freqWordFromBox(double value)
{
    return static_cast<std::uint16_t>(truncated(bounded(value, kFreqBoxMin, kFreqBoxMax)));
}

Byte qByteFromBox(double value) { return static_cast<Byte>(truncated(bounded(value, kQBoxMin, kQBoxMax) * 10.0)); }

Byte gainByteFromBox(double value)
{
    // Truncation comes before the offset, so it goes toward 0 dB on both sides: -0.25 becomes -2,
    // then 118.
    return static_cast<Byte>(truncated(bounded(value, kGainBoxMin, kGainBoxMax) * 10.0) + 120);
}

double freqBoxFromWord(std::uint16_t freq) { return freq; }
double qBoxFromByte(Byte q) { return q / 10.0; }
double gainBoxFromByte(Byte gain) { return (static_cast<int>(gain) - 120) * 0.1; }

// Fifteen digits hide the binary remainder: gain byte 123 gives 3 * 0.1, slightly above 0.3, and
// still prints as 0.3.
std::string eqNumberText(double v) { return controls::pointNumberText(v, 15); }

std::string eqGainText(Byte gain) { return eqNumberText(gainBoxFromByte(gain)) + " dB"; }
std::string eqLevelText(Byte level) { return std::to_string(static_cast<int>(level) - 15) + " dB"; }
std::string eqQText(Byte q) { return eqNumberText(qBoxFromByte(q)); }
std::string eqFreqText(std::uint16_t freq) { return std::to_string(freq); }

std::string_view eqTypeName(Byte type) { return type < kEqTypeCount ? kEqTypeNames[type] : kEqUnknownTypeName; }

Byte applyEqGainSlider(link::TPresetConfig& preset, int band, double sliderValue, bool linked)
{
    if (!eqBandValid(band))
        return 0;
    const Byte flag = beginEqEdit(preset);
    auto& eq = preset.EQ;
    eq.Gain[band] = gainByteFromSlider(sliderValue);
    if (linked)
        eq.Gain[eqPartnerBand(band)] = eq.Gain[band];
    return flag;
}

Byte applyEqOutput(link::TPresetConfig& preset, int output, double levelSlider, float mixKvalue, bool linked)
{
    // Any output but 0 counts as the right one. Both bytes are rewritten, so the caller passes the
    // current mix even when only the level moved.
    const int own = output == 0 ? 0 : 1;
    const Byte flag = beginEqEdit(preset);
    auto& eq = preset.EQ;
    eq.Level[own] = levelByteFromSlider(levelSlider);
    eq.Mix[own] = mixByteFromKnob(mixKvalue);
    if (linked) {
        eq.Level[1 - own] = eq.Level[own];
        eq.Mix[1 - own] = eq.Mix[own];
    }
    return flag;
}

namespace {

// write runs once for the band and again for a linked partner. The callers convert the value
// beforehand, so both bands receive the same one.
template <class Write>
Byte applyBandField(link::TPresetConfig& preset, int band, bool linked, Write write)
{
    if (!eqBandValid(band))
        return 0;
    const Byte flag = beginEqEdit(preset);
    write(preset.EQ, band);
    if (linked)
        write(preset.EQ, eqPartnerBand(band));
    return flag;
}

}  // namespace

Byte applyEqBandType(link::TPresetConfig& preset, int band, int type, bool linked)
{
    // Checked as an int before the cast, since 256 would wrap to type 0. A rejected type leaves
    // Index and Bypass untouched.
    if (type < 0 || type >= kEqTypeCount)
        return 0;
    return applyBandField(preset, band, linked, [&](link::TEQ& eq, int b) { eq.Types[b] = static_cast<Byte>(type); });
}

Byte applyEqBandFreq(link::TPresetConfig& preset, int band, double boxValue, bool linked)
{
    const std::uint16_t freq = freqWordFromBox(boxValue);
    return applyBandField(preset, band, linked, [&](link::TEQ& eq, int b) { eq.Freq[b] = freq; });
}

Byte applyEqBandQ(link::TPresetConfig& preset, int band, double boxValue, bool linked)
{
    const Byte q = qByteFromBox(boxValue);
    return applyBandField(preset, band, linked, [&](link::TEQ& eq, int b) { eq.Q[b] = q; });
}

Byte applyEqBandGain(link::TPresetConfig& preset, int band, double boxValue, bool linked)
{
    const Byte gain = gainByteFromBox(boxValue);
    return applyBandField(preset, band, linked, [&](link::TEQ& eq, int b) { eq.Gain[b] = gain; });
}

Byte eqBypassFromOnBox(bool ticked) { return ticked ? 0 : 1; }
bool eqOnBoxFromBypass(Byte bypass) { return bypass == 0; }

}  // namespace irr::editor
