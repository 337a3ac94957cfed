#pragma once
// The frames that serve a queued command or a detected change, shared by the
// USB and the Bluetooth LE task. Built from one snapshot of the images, so a
// frame never mixes bytes from before and after an edit.

#include "link/core/Command.h"
#include "link/core/GlobalConfig.h"
#include "link/core/PresetConfig.h"
#include "link/frames/Frame.h"

#include <vector>

namespace irr::link {

struct LinkImages;

// What the frame builders read.
struct FrameSources {
    TPresetConfig Preset{};
    TGlobalConfig Settings{};
    Byte CurPresetNo = 0;

    static FrameSources of(const LinkImages& images);
    // These sources with the preset number and image that `cmd` was bound to
    // when it was queued put in place of the current ones.
    FrameSources boundTo(const Command& cmd) const;
};

// Commands 16..56 that are answered with frames (not jobs).
bool isFrameCommand(std::uint32_t number);

// The frames for command `cmd`, in sending order; empty for a job, an unknown
// number or refused arguments. `blockFlag` is what the modulation, delay and
// reverb frames carry (the last writer's flag). A command bound to a preset
// (Command::bound) is built from its own preset number and image.
std::vector<Frame> framesForCommand(const Command& cmd, const FrameSources& src, Byte blockFlag);

}  // namespace irr::link
