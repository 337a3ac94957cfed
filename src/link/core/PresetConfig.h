#pragma once
// The unit's preset record, byte for byte as the unit stores and sends it.
// Every field is a byte or a little-endian word, so the record has no padding
// and copies, compares and travels as its 1024 raw bytes.

#include "link/core/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace irr::link {

using Byte = std::uint8_t;

inline constexpr int kBlockSize = 64;
inline constexpr int kPresetSize = 1024;
inline constexpr int kPresetBlocks = kPresetSize / kBlockSize;  // 16
inline constexpr int kPresetCount = 128;
inline constexpr int kNameLength = 62;  // bytes of a preset or IR name that are used

// Block numbers of the preset record.
enum PresetBlock : int {
    blkGeneral = 0,
    blkName = 1,
    blkGate = 2,
    blkIR = 3,
    blkEQ = 4,
    blkDyn = 5,
    blkModu = 6,
    blkDelay = 7,
    blkReverb = 8,
};

struct TRouting {
    Byte Gate, IR, EQ, Modu, Delay, Reverb, Dyn, Pamp;
};

struct TGeneral {
    Byte Version;         // written by the unit only; 0 in the bank = not read yet (BLE)
    Byte InputLevel[2];   // dB + 30
    Byte OutputLevel[2];  // dB + 30
    Byte UseGlobalBPM;    // non-zero: the global tempo applies
    Le16 BPM;             // 1..999
    TRouting Routing;     // kept as the unit delivered it
    Byte pad[48];
};

struct TGate {
    Byte Index;
    Byte Bypass;
    Byte TresholdL;  // -dB, 0..100
    Byte HoldL;      // ms
    Byte ReleaseL;   // ms / 20
    Byte MixL;
    Byte TresholdR;
    Byte HoldR;
    Byte ReleaseR;
    Byte MixR;
    Byte pad[54];
};

struct TMixerStrip {
    Byte Gain, Solo, Mute, Phase, IR, IRType;
};

struct TIR {
    Byte Index;    // 1 single, 2 duo, 3 quad, 4 serial
    Byte Bypass;
    Byte Quality;  // 0..4
    Byte LeftLP;   // index into the high-cut names
    Byte LeftHP;   // index into the low-cut names
    Byte RightLP;
    Byte RightHP;
    Byte LeftPAN;   // pan + 50
    Byte RightPAN;  // stereo width
    Byte LeftMIX;
    Byte RightMIX;
    TMixerStrip LeftMixer[4];
    TMixerStrip RightMixer[4];
    Byte pad[5];
};

struct TEQ {
    Byte Index;
    Byte Bypass;
    Byte Level[2];  // dB + 15
    Byte Mix[2];
    Le16 Freq[10];  // Hz
    Byte Q[10];     // Q x 10
    Byte Gain[10];  // tenths of a dB + 120
    Byte Types[10];
    Byte pad[8];
};

struct TDyn {
    Byte Index;
    Byte Bypass;
    Byte TresholdL, AttackL, ReleaseL, RatioL, DecayL, ModeL, OutputL, MixL;
    Byte TresholdR, AttackR, ReleaseR, RatioR, DecayR, ModeR, OutputR, MixR;
    Byte pad[46];
};

struct TMod {
    Byte Index;
    Byte Bypass;
    Byte ChOnOff;
    Byte ChDepth;
    Le16 ChRate;  // hundredths of a Hz
    Byte ChDelay;
    Byte ChFBack;  // + 100
    Byte ChLFO;
    Byte ChMode;
    Byte ChSync;  // 0 manual, 1..21 a note division
    Byte ChHP;
    Byte ChDry;
    Byte ChWet;
    Byte TrOnOff;
    Byte TrMode;
    Byte TrLFO;
    Byte TrSync;
    Le16 TrRate;
    Byte TrDepth;
    Byte TrDry;
    Byte TrWet;
    Byte pad[41];
};

struct TDelay {
    Byte Index;  // 1 stereo, 2 four taps
    Byte Bypass;
    Byte Mode;
    Byte Tails;
    Byte SyncR;  // the record declares the right-hand sync first
    Byte SyncL;
    Byte Sync3;
    Byte Sync4;
    Le16 DelayL;
    Le16 DelayR;
    Le16 Delay3;
    Le16 Delay4;
    Byte Ratio;
    Byte LFO;
    Byte Rate;
    Byte Depth;
    Byte Ducking;
    Byte Attack;
    Byte SwTime;
    Byte Release;
    Byte Level[4];
    Byte Pan[4];  // + 100
    Byte FBack;
    Byte LP;
    Byte HP;
    Byte Dry;
    Byte Wet;
    Byte DuckAtt;  // -dB
    Byte pad[26];
};

struct TReverb {
    Byte Index;
    Byte Bypass;
    Byte Mode;
    Byte Tails;
    Byte Dry;
    Byte Wet;
    Byte Reverb;
    Byte Param[7];  // kept as the unit delivered them
    Byte pad[50];
};

struct TPresetConfig {
    TGeneral General;
    Byte Name[64];
    TGate Gate;
    TIR IR;
    TEQ EQ;
    TDyn Dyn;
    TMod Modu;
    TDelay Delay;
    TReverb Reverb;
    Byte pad[448];

    std::span<Byte, kPresetSize> bytes() { return std::span<Byte, kPresetSize>(reinterpret_cast<Byte*>(this), kPresetSize); }
    std::span<const Byte, kPresetSize> bytes() const
    {
        return std::span<const Byte, kPresetSize>(reinterpret_cast<const Byte*>(this), kPresetSize);
    }
    std::span<Byte, kBlockSize> block(int n) { return bytes().subspan(static_cast<std::size_t>(n) * kBlockSize).first<kBlockSize>(); }
    std::span<const Byte, kBlockSize> block(int n) const
    {
        return bytes().subspan(static_cast<std::size_t>(n) * kBlockSize).first<kBlockSize>();
    }

    // The preset name as 8-bit text (bytes 0..61, up to the first zero).
    std::string nameText() const;
    // Zero-fills all 64 name bytes, then writes up to 62 bytes of the name.
    void setNameText(const std::string& latin1);

    friend bool operator==(const TPresetConfig& a, const TPresetConfig& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

static_assert(sizeof(TGeneral) == 64 && sizeof(TGate) == 64 && sizeof(TIR) == 64 && sizeof(TEQ) == 64
              && sizeof(TDyn) == 64 && sizeof(TMod) == 64 && sizeof(TDelay) == 64 && sizeof(TReverb) == 64);
static_assert(sizeof(TPresetConfig) == kPresetSize && alignof(TPresetConfig) == 1);
static_assert(std::is_trivially_copyable_v<TPresetConfig> && std::is_standard_layout_v<TPresetConfig>);

// Text of a zero-padded 8-bit name field, up to the first zero byte.
std::string nameFromBytes(std::span<const Byte> bytes);

}  // namespace irr::link
