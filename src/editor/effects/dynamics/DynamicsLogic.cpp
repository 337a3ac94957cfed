/*
 * Translates one compressor column between control values, bytes and the preset's Dyn block,
 * without keeping any state. An edit runs from values through dynBytesFromValues to
 * writeDynColumn; a refill goes back through readDynColumn and dynValuesFromBytes.
 */
#include "editor/effects/dynamics/DynamicsLogic.h"

#include "editor/effects/general/GeneralGateLogic.h"

namespace irr::editor {

using link::Byte;

DynColumnBytes dynBytesFromValues(const DynColumnValues& v)
{
    return DynColumnBytes{
        .threshold = plainToByte(v.thresholdDb),
        .attack = plainToByte(v.attackMs),
        .release = plainToByte(v.release),
        .ratio = plainToByte(v.ratio),
        .decay = plainToByte(v.decayMs),
        .mode = static_cast<Byte>(v.soft ? 1 : 0),
        .output = levelToByte(v.outputDb),  // the same dB + 30 as the levels
        .mix = plainToByte(v.mix),
    };
}

DynColumnValues dynValuesFromBytes(const DynColumnBytes& b)
{
    // Output shares its decoding with the label, so knob and text agree: byte 18 gives -12 dB in
    // both. A mode byte of 2 reads as soft, and writing that value back stores 1.
    return DynColumnValues{
        .thresholdDb = plainFromByte(b.threshold),
        .attackMs = plainFromByte(b.attack),
        .release = plainFromByte(b.release),
        .ratio = plainFromByte(b.ratio),
        .decayMs = plainFromByte(b.decay),
        .soft = b.mode != 0,
        .outputDb = static_cast<float>(dynOutputLabelDb(b.output)),
        .mix = plainFromByte(b.mix),
    };
}

DynColumnBytes readDynColumn(const link::TPresetConfig& preset, DynSide side)
{
    const auto& d = preset.Dyn;
    // Positional, so the order must follow the fields of DynColumnBytes. All eight are bytes, and
    // a swapped pair would still compile.
    if (side == DynSide::left)
        return {d.TresholdL, d.AttackL, d.ReleaseL, d.RatioL, d.DecayL, d.ModeL, d.OutputL, d.MixL};
    return {d.TresholdR, d.AttackR, d.ReleaseR, d.RatioR, d.DecayR, d.ModeR, d.OutputR, d.MixR};
}

void writeDynColumn(link::TPresetConfig& preset, DynSide side, const DynColumnBytes& b)
{
    auto& d = preset.Dyn;
    if (side == DynSide::left) {
        d.TresholdL = b.threshold, d.RatioL = b.ratio, d.AttackL = b.attack, d.ReleaseL = b.release;
        d.DecayL = b.decay, d.OutputL = b.output, d.ModeL = b.mode, d.MixL = b.mix;
    } else {
        d.TresholdR = b.threshold, d.RatioR = b.ratio, d.AttackR = b.attack, d.ReleaseR = b.release;
        d.DecayR = b.decay, d.OutputR = b.output, d.ModeR = b.mode, d.MixR = b.mix;
    }
}

void applyDynColumnEdit(link::TPresetConfig& preset, DynSide moved, const DynColumnValues& v, bool linked)
{
    preset.Dyn.Index = 1;
    preset.Dyn.Bypass = 0;
    // Converted once, so linked columns receive identical bytes.
    const DynColumnBytes bytes = dynBytesFromValues(v);
    writeDynColumn(preset, moved, bytes);
    // Unlinked, the other column keeps its bytes, though Index and Bypass above change for the
    // whole block.
    if (linked)
        writeDynColumn(preset, moved == DynSide::left ? DynSide::right : DynSide::left, bytes);
}

// Widened to int first: byte 100 gives 2000, far beyond what a byte holds.
int dynReleaseLabelMs(Byte release) { return static_cast<int>(release) * 20; }
int dynOutputLabelDb(Byte output) { return static_cast<int>(output) - 30; }

Byte dynBypassFromOnBox(bool ticked) { return ticked ? 0 : 1; }
bool dynOnBoxFromBypass(Byte bypass) { return bypass == 0; }

}  // namespace irr::editor
