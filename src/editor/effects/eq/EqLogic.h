#pragma once
// Byte logic of the EQ page and its band editor: ten bands (0..4 on the left
// output, 5..9 on the right), a level and a dry/wet mix per output. The pages
// read their controls into plain numbers, call these writers and fill their
// controls back from the readers; nothing here knows a widget.

#include "link/core/PresetConfig.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace irr::editor {

inline constexpr int kEqBands = 10;
inline constexpr int kEqTypeCount = 7;

// Band types in the unit's numbering (the Types byte).
extern const std::array<std::string_view, kEqTypeCount> kEqTypeNames;
// What the type text shows for a Types byte that names no type (a damaged or foreign preset).
inline constexpr std::string_view kEqUnknownTypeName = "?";

// Slider and box ranges; every value the page writes lies inside them.
inline constexpr double kGainSliderMax = 24;   // 0 at the top = +12 dB
inline constexpr double kLevelSliderMax = 30;  // 0 at the top = +15 dB
inline constexpr double kFreqBoxMin = 0, kFreqBoxMax = 20000;
inline constexpr double kQBoxMin = 0.1, kQBoxMax = 24;
inline constexpr double kGainBoxMin = -12, kGainBoxMax = 12;

// Band b's partner on the other output: b + 5 for 0..4, b - 5 for 5..9.
int eqPartnerBand(int band);
bool eqBandValid(int band);

// The edit step every value change begins with: Index := 1, Bypass := 0.
// Returns the frame flag: 1 when this edit switches the block on, else 0.
link::Byte beginEqEdit(link::TPresetConfig& preset);

// ---- conversions (slider and box values are doubles, truncated toward zero) ----
link::Byte gainByteFromSlider(double sliderValue);  // 240 - 10 x value
double gainSliderFromByte(link::Byte gain);         // (240 - byte) / 10, not clamped
link::Byte levelByteFromSlider(double sliderValue); // 30 - value
double levelSliderFromByte(link::Byte level);       // 30 - byte, not clamped
link::Byte mixByteFromKnob(float kvalue);

std::uint16_t freqWordFromBox(double value);  // whole Hz
link::Byte qByteFromBox(double value);        // Q x 10
link::Byte gainByteFromBox(double value);     // tenths of a dB + 120
double freqBoxFromWord(std::uint16_t freq);
double qBoxFromByte(link::Byte q);            // byte / 10
double gainBoxFromByte(link::Byte gain);      // (byte - 120) x 0.1

// ---- texts ----
// Shortest decimal form of up to 15 significant digits, '.' as separator, no plus sign.
std::string eqNumberText(double v);
std::string eqGainText(link::Byte gain);    // "0.5 dB"
std::string eqLevelText(link::Byte level);  // "-15 dB"
std::string eqQText(link::Byte q);          // "19.9"
std::string eqFreqText(std::uint16_t freq); // "20000"
std::string_view eqTypeName(link::Byte type);

// ---- writers; each returns the frame flag of beginEqEdit ----
// A gain slider: Gain[band] from the slider, and the partner's byte when linked.
link::Byte applyEqGainSlider(link::TPresetConfig& preset, int band, double sliderValue, bool linked);
// An output's LEVEL slider or DRY - WET knob (output 0 left, 1 right): both
// bytes of the output, and the other output's when linked.
link::Byte applyEqOutput(link::TPresetConfig& preset, int output, double levelSlider, float mixKvalue, bool linked);

// A band editor change: one field of the band (and the partner's copy when linked).
link::Byte applyEqBandType(link::TPresetConfig& preset, int band, int type, bool linked);
link::Byte applyEqBandFreq(link::TPresetConfig& preset, int band, double boxValue, bool linked);
link::Byte applyEqBandQ(link::TPresetConfig& preset, int band, double boxValue, bool linked);
link::Byte applyEqBandGain(link::TPresetConfig& preset, int band, double boxValue, bool linked);

link::Byte eqBypassFromOnBox(bool ticked);
bool eqOnBoxFromBypass(link::Byte bypass);

}  // namespace irr::editor
