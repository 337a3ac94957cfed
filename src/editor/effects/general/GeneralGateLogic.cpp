/*
 * Converts gate and level settings between the units the knobs show and the single bytes kept in
 * the preset. Each writer has a matching reader that undoes its offset, sign or scale, but
 * fractions dropped on writing do not come back.
 */
#include "editor/effects/general/GeneralGateLogic.h"

#include <algorithm>
#include <cmath>

namespace irr::editor {

using link::Byte;

namespace {

// Truncates toward zero and stores one byte. The knob ranges keep every value
// inside its field; the clamp only keeps a stray value from wrapping around.
Byte truncToByte(double value)
{
    // Infinity gives 0 too, not 255. NaN would pass through the clamp, and converting it to an
    // integer is undefined.
    if (!std::isfinite(value))
        return 0;
    return static_cast<Byte>(std::clamp(std::trunc(value), 0.0, 255.0));
}

}  // namespace

// The offset is added before truncation, so fractions round down even below zero: -12.5 dB becomes
// 17.5, is stored as 17 and reads back as -13.
Byte levelToByte(float db) { return truncToByte(static_cast<double>(db) + 30.0); }
Byte thresholdToByte(float db) { return truncToByte(-static_cast<double>(db)); }
// 50 ms gives 2.5, is stored as 2 and reads back as 40 ms; the top of the range, 2000 ms, is
// stored as 100.
Byte releaseToByte(float ms) { return truncToByte(static_cast<double>(ms) / 20.0); }
Byte plainToByte(float value) { return truncToByte(static_cast<double>(value)); }

// Subtracts as int, so bytes under 30 come out negative: 18 gives -12.
int levelFromByte(Byte b) { return static_cast<int>(b) - 30; }
float thresholdFromByte(Byte b) { return -static_cast<float>(b); }
float releaseFromByte(Byte b) { return static_cast<float>(b) * 20.0F; }
float plainFromByte(Byte b) { return static_cast<float>(b); }

void writeLevels(link::TPresetConfig& preset, const LevelValues& v)
{
    auto& g = preset.General;
    // Index 0 is left and 1 is right, in readLevels as well.
    g.InputLevel[0] = levelToByte(v.inputL);
    g.OutputLevel[0] = levelToByte(v.outputL);
    g.InputLevel[1] = levelToByte(v.inputR);
    g.OutputLevel[1] = levelToByte(v.outputR);
}

LevelValues readLevels(const link::TPresetConfig& preset)
{
    const auto& g = preset.General;
    return LevelValues{
        .inputL = static_cast<float>(levelFromByte(g.InputLevel[0])),
        .inputR = static_cast<float>(levelFromByte(g.InputLevel[1])),
        .outputL = static_cast<float>(levelFromByte(g.OutputLevel[0])),
        .outputR = static_cast<float>(levelFromByte(g.OutputLevel[1])),
    };
}

void writeGate(link::TPresetConfig& preset, const GateValues& v)
{
    auto& g = preset.Gate;
    g.TresholdL = thresholdToByte(v.left.thresholdDb);
    g.HoldL = plainToByte(v.left.holdMs);
    g.ReleaseL = releaseToByte(v.left.releaseMs);
    g.MixL = plainToByte(v.left.mix);
    g.TresholdR = thresholdToByte(v.right.thresholdDb);
    g.HoldR = plainToByte(v.right.holdMs);
    g.ReleaseR = releaseToByte(v.right.releaseMs);
    g.MixR = plainToByte(v.right.mix);
}

GateValues readGate(const link::TPresetConfig& preset)
{
    const auto& g = preset.Gate;
    return GateValues{
        .left = {thresholdFromByte(g.TresholdL), plainFromByte(g.HoldL), releaseFromByte(g.ReleaseL), plainFromByte(g.MixL)},
        .right = {thresholdFromByte(g.TresholdR), plainFromByte(g.HoldR), releaseFromByte(g.ReleaseR), plainFromByte(g.MixR)},
    };
}

Byte gateBypassFromOnBox(bool ticked) { return ticked ? 0 : 1; }
// Any nonzero byte counts as off, though gateBypassFromOnBox writes only 0 or 1.
bool gateOnBoxFromBypass(Byte bypass) { return bypass == 0; }

}  // namespace irr::editor
