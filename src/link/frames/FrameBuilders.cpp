/*
 * Turns arguments and preset or settings images into frames ready to send. Plain commands go
 * through make, which sets the code, payload and length; block frames go through blockFrame, which
 * picks bytes in the order of a layout table. The preset numbers of select, reset, paste and map
 * requests are range-checked first, and the read-out requests and the goodbye are marked for USB
 * only.
 */
#include "link/frames/FrameBuilders.h"

#include "link/core/WireCodes.h"
#include "link/frames/FrameLayouts.h"

#include <initializer_list>

namespace irr::link::frames {

namespace {

// The length counts the two leading bytes: a payload of preset and flag gives 4. The rest of the
// report stays zero from Frame's initialiser.
Frame make(WireCode code, std::initializer_list<Byte> payload)
{
    Frame f;
    f.report[0] = 0;
    f.report[1] = code;
    std::size_t i = 2;
    for (Byte b : payload)
        f.report[i++] = b;
    f.length = static_cast<int>(i);
    return f;
}

template <std::size_t N>
Frame blockFrame(WireCode code, std::span<const Byte, kBlockSize> block, Byte flagByte,
                 const std::array<std::uint8_t, N>& offsets)
{
    Frame f = make(code, {flagByte});
    // For dynamics, offsets[3] is 5, so the left ratio from block byte 5 lands in report byte 6,
    // ahead of attack and release.
    for (std::size_t i = 0; i < N; ++i)
        f.report[3 + i] = block[offsets[i]];
    // The longest table, the 56 offsets of kEQ, gives 59 bytes, which fits the 65-byte report.
    f.length = static_cast<int>(3 + N);
    return f;
}

constexpr Byte flagBit(Byte flag) { return static_cast<Byte>(flag & 1); }
constexpr bool isPreset(Byte n) { return n < kPresetCount; }

}  // namespace

Frame savePreset(Byte curPresetNo) { return make(cmdSavePreset, {curPresetNo}); }

Frame settings(const TGlobalConfig& s)
{
    const auto bytes = s.bytes();
    Frame f = make(cmdSetSettings, {});
    // Entry 23 of the table is 20, so settings byte 20 lands in report byte 25 and the length
    // comes to 26.
    for (std::size_t i = 0; i < layout::kSettings.size(); ++i)
        f.report[2 + i] = bytes[layout::kSettings[i]];
    f.length = static_cast<int>(2 + layout::kSettings.size());
    return f;
}

std::optional<Frame> selectPreset(Byte preset, Byte flag)
{
    if (!isPreset(preset))
        return std::nullopt;
    return make(cmdSelectPreset, {preset, flagBit(flag)});
}

Frame resetAllPresets() { return make(cmdResetAllPresets, {}); }

std::optional<Frame> resetPreset(Byte preset)
{
    if (!isPreset(preset))
        return std::nullopt;
    return make(cmdResetPreset, {preset});
}

Frame presetName(const TPresetConfig& p)
{
    Frame f = make(cmdPresetName, {});
    // Bytes 62 and 63 of the field are not sent, so the frame is 64 bytes long.
    std::copy(p.Name, p.Name + kNameLength, f.report.begin() + 2);
    f.length = 2 + kNameLength;
    return f;
}

std::optional<Frame> pcMapEntry(Byte program, Byte preset)
{
    // Both index 128-entry tables on the unit.
    if (program >= kPCMapSize || !isPreset(preset))
        return std::nullopt;
    return make(cmdSetPCMapEntry, {program, preset});
}

Frame resetSettings() { return make(cmdResetSettings, {}); }

std::optional<Frame> pastePreset(Byte source, Byte curPresetNo)
{
    // Both ends must be 0..127; an out-of-range current preset refuses the paste too.
    if (!isPreset(source) || !isPreset(curPresetNo))
        return std::nullopt;
    return make(cmdPastePreset, {source, curPresetNo});
}

Frame goodbye()
{
    Frame f = make(cmdGoodbye, {});
    // FrameSender returns false for this frame when the link is Bluetooth LE.
    f.usbOnly = true;
    return f;
}

Frame gateBlock(const TPresetConfig& p, Byte flag)
{
    return blockFrame(cmdGateBlock, p.block(blkGate), flagBit(flag), layout::kGate);
}

Frame irBlock(const TPresetConfig& p, Byte flag)
{
    return blockFrame(cmdIRBlock, p.block(blkIR), flagBit(flag), layout::kIR);
}

Frame eqBlock(const TPresetConfig& p, Byte flag)
{
    return blockFrame(cmdEQBlock, p.block(blkEQ), flagBit(flag), layout::kEQ);
}

Frame dynamicsBlock(const TPresetConfig& p, Byte flag)
{
    return blockFrame(cmdDynamicsBlock, p.block(blkDyn), flagBit(flag), layout::kDyn);
}

Frame modulationBlock(const TPresetConfig& p, Byte flag)
{
    return blockFrame(cmdModulationBlock, p.block(blkModu), flagBit(flag), layout::kModu);
}

Frame generalBlock(const TPresetConfig& p)
{
    return blockFrame(cmdGeneralBlock, p.block(blkGeneral), 0, layout::kGeneral);
}

Frame delayBlock(const TPresetConfig& p, Byte flag)
{
    return blockFrame(cmdDelayBlock, p.block(blkDelay), flagBit(flag), layout::kDelay);
}

Frame reverbBlock(const TPresetConfig& p, Byte flag)
{
    return blockFrame(cmdReverbBlock, p.block(blkReverb), flagBit(flag), layout::kReverb);
}

Frame getSettings()
{
    Frame f = make(cmdGetSettings, {});
    f.usbOnly = true;
    return f;
}

Frame getIRName(Byte slot)
{
    Frame f = make(cmdGetIRName, {slot});
    f.usbOnly = true;
    return f;
}

Frame getPresetBlock(Byte preset, Byte block)
{
    Frame f = make(cmdGetPresetBlock, {preset, block});
    f.usbOnly = true;
    return f;
}

Frame getPCMap(Byte half)
{
    Frame f = make(cmdGetPCMap, {half});
    f.usbOnly = true;
    return f;
}

}  // namespace irr::link::frames
