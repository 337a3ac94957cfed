/*
 * Maps a command number to the frames that carry it out. framesForCommand first swaps in the
 * preset number and image the command was bound to, then calls the matching builders and collects
 * what they return, in order. Nothing is sent here; the caller gets a list that may be empty.
 */
#include "link/frames/FrameCommands.h"

#include "link/core/LinkState.h"
#include "link/frames/FrameBuilders.h"

namespace irr::link {

FrameSources FrameSources::of(const LinkImages& images)
{
    // These are full copies, so the result stays usable after the image lock is released.
    return FrameSources{images.Preset, images.Settings, images.CurPresetNo};
}

bool isFrameCommand(std::uint32_t number)
{
    switch (number) {
    case pcSavePreset: case pcSetSettings: case pcSelectPreset: case pcResetAllPresets:
    case pcResetPreset: case pcPresetName: case pcSetPCMapEntry: case pcResetSettings:
    case pcPastePreset: case pcGoodbye:
        return true;
    default:
        // Block commands are tested as one range, so the numbers between these two must stay block
        // commands.
        return number >= pcGateBlock && number <= pcReverbBlock;
    }
}

FrameSources FrameSources::boundTo(const Command& cmd) const
{
    FrameSources bound = *this;
    // A number outside 0..127 leaves the current preset number in place; the image below is
    // replaced independently of it.
    if (cmd.boundPreset >= 0 && cmd.boundPreset < kPresetCount)
        bound.CurPresetNo = static_cast<Byte>(cmd.boundPreset);
    if (cmd.boundImage)
        bound.Preset = *cmd.boundImage;
    return bound;
}

std::vector<Frame> framesForCommand(const Command& cmd, const FrameSources& current, Byte blockFlag)
{
    // A command bound to a preset builds from what it was queued for, not from
    // whatever is current when its turn comes.
    const FrameSources src = current.boundTo(cmd);
    std::vector<Frame> out;
    // A builder that refuses its arguments adds nothing, so a select of preset 128 gives an empty
    // list.
    auto add = [&out](std::optional<Frame> f) {
        if (f)
            out.push_back(*f);
    };
    const TPresetConfig& p = src.Preset;
    switch (cmd.number) {
    case pcSavePreset: add(frames::savePreset(src.CurPresetNo)); break;
    case pcSetSettings: add(frames::settings(src.Settings)); break;
    case pcSelectPreset: add(frames::selectPreset(cmd.CmdArg1(), cmd.CmdArg2())); break;
    case pcResetAllPresets: add(frames::resetAllPresets()); break;
    case pcResetPreset: add(frames::resetPreset(cmd.CmdArg1())); break;
    case pcPresetName: add(frames::presetName(p)); break;
    case pcSetPCMapEntry: add(frames::pcMapEntry(cmd.CmdArg1(), cmd.CmdArg2())); break;
    case pcResetSettings: add(frames::resetSettings()); break;
    case pcPastePreset: add(frames::pastePreset(cmd.CmdArg1(), src.CurPresetNo)); break;
    case pcGateBlock: add(frames::gateBlock(p, 0)); break;
    case pcIRBlock: add(frames::irBlock(p, 0)); break;
    case pcEQBlock: add(frames::eqBlock(p, 0)); break;
    case pcDynamicsBlock: add(frames::dynamicsBlock(p, 0)); break;
    case pcModulationBlock: add(frames::modulationBlock(p, blockFlag)); break;
    case pcGeneralBlock:
        // Tempo-synced rates and times follow the tempo, so the unit gets the
        // active modulation and delay blocks again right after the tempo.
        add(frames::generalBlock(p));
        // With modulation active and delay bypassed, a tempo change gives two frames: general,
        // then modulation. These repeats carry flag 0, not blockFlag.
        if (p.Modu.Bypass == 0)
            add(frames::modulationBlock(p, 0));
        if (p.Delay.Bypass == 0)
            add(frames::delayBlock(p, 0));
        break;
    case pcDelayBlock: add(frames::delayBlock(p, blockFlag)); break;
    case pcReverbBlock: add(frames::reverbBlock(p, blockFlag)); break;
    case pcGoodbye: add(frames::goodbye()); break;
    default: break;
    }
    return out;
}

}  // namespace irr::link
