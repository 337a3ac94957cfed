#pragma once
// Byte logic of the general page (input and output levels) and the gate page.
// The pages read their knobs into these small records, call the writers, and
// fill their knobs back from the readers; nothing here knows a widget.

#include "editor/effects/KnobRange.h"
#include "link/core/PresetConfig.h"

namespace irr::editor {

// The knobs' ranges in their own units: every value these pages can write.
inline constexpr KnobRange kLevelRange{-30, 30};
inline constexpr KnobRange kGateThresholdRange{-100, 0};
inline constexpr KnobRange kGateHoldRange{0, 100};
inline constexpr KnobRange kGateReleaseRange{0, 2000};
inline constexpr KnobRange kGateMixRange{0, 100};

// Display values of the four level knobs, in dB (-30..30).
struct LevelValues {
    float inputL = 0;
    float inputR = 0;
    float outputL = 0;
    float outputR = 0;
};

// Display values of one gate column as its knobs show them.
struct GateColumnValues {
    float thresholdDb = 0;  // -100..0
    float holdMs = 0;       // 0..100
    float releaseMs = 0;    // 0..2000, stored in 20 ms steps
    float mix = 0;          // 0..100 (dry - wet)
};

struct GateValues {
    GateColumnValues left;
    GateColumnValues right;
};

// Control value -> byte, each truncated toward zero as the unit expects.
link::Byte levelToByte(float db);          // dB + 30
link::Byte thresholdToByte(float db);      // -dB
link::Byte releaseToByte(float ms);        // ms / 20
link::Byte plainToByte(float value);       // hold and mix as they are

// Byte -> control value.
int levelFromByte(link::Byte b);
float thresholdFromByte(link::Byte b);
float releaseFromByte(link::Byte b);
float plainFromByte(link::Byte b);

// Writes InputLevel[0], OutputLevel[0], InputLevel[1], OutputLevel[1] (in that
// order) and nothing else of the preset.
void writeLevels(link::TPresetConfig& preset, const LevelValues& v);
LevelValues readLevels(const link::TPresetConfig& preset);

// Writes the eight gate bytes TresholdL..MixR; Index and Bypass stay.
void writeGate(link::TPresetConfig& preset, const GateValues& v);
GateValues readGate(const link::TPresetConfig& preset);

// The gate's on box: ticked means the gate is on (Bypass 0).
link::Byte gateBypassFromOnBox(bool ticked);
bool gateOnBoxFromBypass(link::Byte bypass);

}  // namespace irr::editor
