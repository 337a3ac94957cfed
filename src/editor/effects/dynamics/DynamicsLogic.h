#pragma once
// Byte logic of the compressor page: the display values of one column of
// controls <-> the eight bytes of that column in the Dyn block. The page reads
// its controls into these records and fills them back; nothing here knows a widget.

#include "editor/effects/KnobRange.h"
#include "link/core/PresetConfig.h"

namespace irr::editor {

// The knobs' ranges in their own units: every value the page can write.
inline constexpr KnobRange kDynThresholdRange{0, 100};
inline constexpr KnobRange kDynAttackRange{0, 100};
inline constexpr KnobRange kDynReleaseRange{0, 100};
inline constexpr KnobRange kDynRatioRange{1, 20};
inline constexpr KnobRange kDynDecayRange{0, 100};
inline constexpr KnobRange kDynOutputRange{-30, 30};
inline constexpr KnobRange kDynMixRange{0, 100};

// One compressor column as its controls show it.
struct DynColumnValues {
    float thresholdDb = 0;  // 0..100
    float attackMs = 0;     // 0..100
    float release = 0;      // 0..100 on the knob; the value label shows x 20 ms
    float ratio = 1;        // 1..20
    float decayMs = 0;      // 0..100
    bool soft = false;      // mode box: ticked = soft knee
    float outputDb = 0;     // -30..30 (pan knob)
    float mix = 0;          // 0..100 (dry - wet)
};

// The eight bytes of one column as they sit in the block.
struct DynColumnBytes {
    link::Byte threshold = 0;
    link::Byte attack = 0;
    link::Byte release = 0;
    link::Byte ratio = 0;
    link::Byte decay = 0;
    link::Byte mode = 0;
    link::Byte output = 0;
    link::Byte mix = 0;

    bool operator==(const DynColumnBytes&) const = default;
};

enum class DynSide { left, right };

// Control values -> bytes, each truncated toward zero (output: dB + 30).
DynColumnBytes dynBytesFromValues(const DynColumnValues& v);
// Bytes -> control values (output: byte - 30; mode box ticked for any non-zero byte).
DynColumnValues dynValuesFromBytes(const DynColumnBytes& b);

DynColumnBytes readDynColumn(const link::TPresetConfig& preset, DynSide side);
// Writes the eight bytes of one column and nothing else.
void writeDynColumn(link::TPresetConfig& preset, DynSide side, const DynColumnBytes& b);

// What a move of one column does to the block: Index := 1, Bypass := 0, the
// column's bytes from its controls and, linked, the same bytes into the other
// column. Bytes 18..63 stay as the unit sent them.
void applyDynColumnEdit(link::TPresetConfig& preset, DynSide moved, const DynColumnValues& v, bool linked);

// Value labels: the release in milliseconds (byte x 20) and the output in dB (byte - 30).
int dynReleaseLabelMs(link::Byte release);
int dynOutputLabelDb(link::Byte output);

// The on box: ticked means the compressor runs (Bypass 0).
link::Byte dynBypassFromOnBox(bool ticked);
bool dynOnBoxFromBypass(link::Byte bypass);

}  // namespace irr::editor
