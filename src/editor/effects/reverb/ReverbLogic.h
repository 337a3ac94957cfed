#pragma once
// Byte logic of the reverb page: type, tails and the three levels of the
// Reverb block. Param1..Param7 and the rest of the block are never written.
// Nothing here knows a widget.

#include "link/core/PresetConfig.h"

#include <array>
#include <string_view>

namespace irr::editor {

inline constexpr int kReverbTypeCount = 24;
// Types from this one on (springs and early reflections) have no reverb level.
inline constexpr int kFirstTypeWithoutLevel = 17;

extern const std::array<std::string_view, kReverbTypeCount> kReverbTypeNames;
extern const std::array<std::string_view, 2> kTailsNames;  // "OFF", "ON"

struct ReverbLevels {
    float dry = 0;     // 0..100
    float wet = 0;     // 0..100
    float reverb = 0;  // 0..100
};

// A level knob move: Index := 1, Bypass := 0, the three level bytes.
// Returns the frame flag: 1 when the block was bypassed, else 0.
link::Byte applyReverbLevels(link::TPresetConfig& preset, const ReverbLevels& v);

// A type chosen in the list: Mode from the list and Tails from the tails
// popup, Index 1, Bypass 0 (the frame flag is 1). A list row or popup item
// that names nothing (-1, or past the list) leaves its byte as it is.
void applyReverbType(link::TPresetConfig& preset, int typeRow, int tailsItem);
// A tails choice: Tails, Index 1, Bypass 0 (the frame flag is 1).
void applyReverbTails(link::TPresetConfig& preset, int tailsItem);

// The REVERB level knob is shown for halls, rooms, plates, ambiences and the stadium.
bool reverbLevelShown(link::Byte mode);

link::Byte reverbBypassFromOnBox(bool ticked);
bool reverbOnBoxFromBypass(link::Byte bypass);

// List row / popup item to show for a byte; -1 (nothing chosen) past the list.
int reverbTypeRow(link::Byte mode);
int reverbTailsItem(link::Byte tails);

}  // namespace irr::editor
