#pragma once
// Byte logic of the two delay pages: the stereo delay (Index 1) and the four
// taps (Index 2) share the Delay block. Every edit is a plain function over the
// preset record; the ones that may switch the block on return the frame flag
// to store with them. Nothing here knows a widget.

#include "editor/effects/KnobRange.h"
#include "link/core/PresetConfig.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace irr::editor {

inline constexpr int kDelayTimeCount = 110;
inline constexpr int kStereoTimeTop = 92;  // 1300 ms, the top of the stereo time knobs
inline constexpr int kQuadTimeTop = 107;   // 2600 ms, the top of the four-tap time knobs
inline constexpr int kDelayLfoCount = 6;
inline constexpr int kDelayTapCount = 4;
inline constexpr link::Byte kDelayStereo = 1;  // Index of the stereo page
inline constexpr link::Byte kDelayFourTaps = 2;  // Index of the four-tap page
inline constexpr KnobRange kDelayRateRange{0, 2};
inline constexpr KnobRange kDuckTimeRange{25, 250};  // switch time and release
inline constexpr KnobRange kDuckAttenuationRange{-50, 0};  // dB; the knob runs from 0 down
inline constexpr KnobRange kTapPanRange{-100, 100};

// The manual delay times in ms, ascending.
extern const std::array<std::uint16_t, kDelayTimeCount> kDelayTimesMs;

extern const std::array<std::string_view, 3> kDelayModeNames;   // MODE popup
extern const std::array<std::string_view, 2> kDelayTailsNames;  // TAILS popups

// Position of a time in the table; 0 for a time the table does not hold.
int DelayTimeToIndex(std::uint16_t ms);
// Position of the table entry nearest to a time (the shorter one of two as
// near), at most `top`: where a time knob goes when a synced time becomes manual.
int nearestDelayTimeIndex(std::uint16_t ms, int top);
// The time of a time knob's value: the table entry at Trunc(value), the index
// kept inside the table whatever the value.
std::uint16_t delayTimeFromKnob(float value);

// Modulation rate knob (0..2) <-> byte: hundredths, rounded halves to even.
link::Byte delayRateToByte(float value);
float delayRateFromByte(link::Byte b);
// Attenuation knob (0..-50) <-> byte: -dB.
link::Byte duckAttToByte(float value);
float duckAttFromByte(link::Byte b);
// Tap pan knob (-100..100) <-> byte: pan + 100.
link::Byte tapPanToByte(float value);
int tapPanFromByte(link::Byte b);
// "OFF" for 0, else the number (depth and ducking labels).
std::string offOrNumber(link::Byte b);

// The delay times and syncs of the four taps; tap 0 and 1 are the stereo
// page's left and right channel.
std::uint16_t tapTime(const link::TDelay& d, int tap);
link::Byte tapSync(const link::TDelay& d, int tap);
void setTapTime(link::TDelay& d, int tap, std::uint16_t ms);
void setTapSync(link::TDelay& d, int tap, link::Byte sync);

// The frame flag of an edit that may switch the block on: 1 when the block
// was bypassed, else 0.
link::Byte delayFlagForSwitchOn(const link::TPresetConfig& preset);

// Display values of the stereo page's knobs (all but the two times).
struct DelayStereoKnobs {
    float feedback = 0;    // Knob26
    float hiCut = 0;       // Knob14
    float lowCut = 0;      // Knob15
    float dry = 0;         // Knob118
    float wet = 0;         // Knob119
    float rate = 0;        // Knob89, 0..2
    float depth = 0;       // Knob18
    float ducking = 0;     // Knob19
    float attack = 0;      // Knob20
    float switchTime = 0;  // Knob21, 25..250
    float release = 0;     // Knob22, 25..250
    float attenuation = 0; // Knob40, 0..-50
};

// Display values of the four-tap page's knobs (all but the four times).
struct DelayQuadKnobs {
    float feedback = 0;  // Knob17
    float hiCut = 0;     // Knob30
    float dry = 0;       // Knob23
    float wet = 0;       // Knob24
    std::array<float, kDelayTapCount> level{};  // Knob27, Knob37, Knob31, Knob38
    std::array<float, kDelayTapCount> pan{};    // Knob35, Knob36, Knob33, Knob34
};

// A stereo knob move: Index 1, Bypass 0 and the twelve knob bytes. Returns the frame flag.
link::Byte applyStereoKnobs(link::TPresetConfig& preset, const DelayStereoKnobs& v);
// A four-tap knob move: Index 2, Bypass 0, the knob bytes and Ducking 0. Returns the frame flag.
link::Byte applyQuadKnobs(link::TPresetConfig& preset, const DelayQuadKnobs& v);
// A time knob of tap 0..3 (mode 1 or 2 by the page): Index, Bypass 0, the
// tap's sync back to manual and its table time. Returns the frame flag.
link::Byte applyTimeKnob(link::TPresetConfig& preset, link::Byte index, int tap, float knobValue);

// The stereo MODE and TAILS popups (both read whichever changed). A popup
// that shows no item leaves its byte. Index 1, Bypass 0; the frame flag is 1.
void applyModeTails(link::TPresetConfig& preset, int modeItem, int tailsItem);
// The four-tap TAILS popup: Tails, Index 2, Bypass 0; the frame flag is 1.
void applyQuadTails(link::TPresetConfig& preset, int tailsItem);
// An LFO button: Bypass 0 and the LFO byte; Index stays. The frame flag is 1.
void applyDelayLfo(link::TPresetConfig& preset, int value);

// The popup item to show for a byte; none for a byte outside the list.
std::optional<int> delayModeItem(link::Byte mode);
std::optional<int> delayTailsItem(link::Byte tails);

// The position a time knob shows: the table index of a manual time, 0 for a
// synced one (its label shows the time).
int timeKnobPosition(const link::TDelay& d, int tap);

}  // namespace irr::editor
