#pragma once
// Finds what the player changed since the last send, one block per pass:
// the first byte where Preset differs from PresetSent picks the block; the
// block is copied into PresetSent and its command returned. With no preset
// difference, the settings bytes the settings frame carries (0..23) are
// compared; the program-change map goes entry by entry by its own command.
// Shared by the USB and the Bluetooth LE task.

#include "link/core/Command.h"
#include "link/core/LinkState.h"
#include "link/frames/FrameCommands.h"

#include <array>

namespace irr::link {

struct DetectedChange {
    std::uint32_t command = pcNone;
    // The images as they stood when the block was copied; the frame is built
    // from these, so what was marked sent is exactly what goes out.
    FrameSources sources;
};

class ChangeDetector {
public:
    // Command of each block; blocks 9..15 are unused and send nothing.
    static constexpr std::array<std::uint32_t, kPresetBlocks> kBlockCommands{
        pcGeneralBlock, pcPresetName, pcGateBlock, pcIRBlock, pcEQBlock, pcDynamicsBlock,
        pcModulationBlock, pcDelayBlock, pcReverbBlock, pcNone, pcNone, pcNone, pcNone,
        pcNone, pcNone, pcNone};

    // Works on the images directly; the caller holds the image lock.
    static std::uint32_t detectIn(LinkImages& images);
    // One detection under the image lock, with the snapshot to build from.
    static DetectedChange detect(LinkState& state);
};

}  // namespace irr::link
