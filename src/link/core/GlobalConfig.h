#pragma once
// The unit's global settings record (152 bytes), byte for byte as the unit
// stores it. Bytes 0..23 travel in the settings frames; the program-change map
// goes entry by entry.

#include "link/core/LittleEndian.h"
#include "link/core/PresetConfig.h"

#include <cstring>
#include <span>

namespace irr::link {

inline constexpr int kSettingsSize = 152;
inline constexpr int kSettingsFrameBytes = 24;  // bytes 0..23 travel in the settings frames
inline constexpr int kPCMapSize = 128;

// Footswitch functions (byte [1] of FSW1/FSW2).
enum FootswitchFunction : Byte {
    fswMute = 0,
    fswTogglePresets = 1,
    fswToggleBypass = 2,
    fswPresetUp = 3,
    fswPresetDown = 4,
};

struct TGlobalConfig {
    Le16 BPM;          // global tempo 1..999
    Byte StartFrom;    // start preset 0..127
    Byte BTPassAct;    // 0 no, 1 yes
    Le32s BTPass;      // password XOR kBTPassMask (see BtPassword.h)
    Byte FSW1[4];      // [0] kept, [1] function, [2], [3] arguments
    Byte FSW2[4];
    Byte FSW3[4];      // kept as read
    Byte MIDISkipClock;
    Byte MIDIChannel;  // 0..15, 16 omni
    Byte MIDISkipPC;
    Byte MIDISkipCC;
    Byte MIDIRemapArray[kPCMapSize];

    std::span<Byte, kSettingsSize> bytes() { return std::span<Byte, kSettingsSize>(reinterpret_cast<Byte*>(this), kSettingsSize); }
    std::span<const Byte, kSettingsSize> bytes() const
    {
        return std::span<const Byte, kSettingsSize>(reinterpret_cast<const Byte*>(this), kSettingsSize);
    }

    friend bool operator==(const TGlobalConfig& a, const TGlobalConfig& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

static_assert(sizeof(TGlobalConfig) == kSettingsSize && alignof(TGlobalConfig) == 1);
static_assert(std::is_trivially_copyable_v<TGlobalConfig> && std::is_standard_layout_v<TGlobalConfig>);

}  // namespace irr::link
