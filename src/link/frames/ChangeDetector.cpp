/*
 * Compares the current images with the sent ones and reports at most one difference per call,
 * marking it sent as it goes. Comparison and snapshot share one withImages call, so an edit under
 * the same lock cannot fall between them.
 */
#include "link/frames/ChangeDetector.h"

#include <algorithm>
#include <cstring>

namespace irr::link {

std::uint32_t ChangeDetector::detectIn(LinkImages& images)
{
    for (int b = 0; b < kPresetBlocks; ++b) {
        const auto now = images.Preset.block(b);
        const auto sent = images.PresetSent.block(b);
        if (std::memcmp(now.data(), sent.data(), kBlockSize) == 0)
            continue;
        // Copied before returning, so the next pass reaches later blocks: with 2 and 7 changed,
        // gate goes first, then delay.
        std::copy(now.begin(), now.end(), sent.begin());
        if (kBlockCommands[static_cast<std::size_t>(b)] != pcNone)
            return kBlockCommands[static_cast<std::size_t>(b)];
        // An unused block is marked sent and the settings still get their look.
        break;
    }
    const auto s = images.Settings.bytes();
    if (std::memcmp(s.data(), images.SettingsSent.bytes().data(), kSettingsFrameBytes) != 0) {
        images.SettingsSent = images.Settings;
        return pcSetSettings;
    }
    return pcNone;
}

DetectedChange ChangeDetector::detect(LinkState& state)
{
    return state.withImages([](LinkImages& images) {
        DetectedChange change;
        change.command = detectIn(images);
        if (change.command != pcNone)
            change.sources = FrameSources::of(images);
        return change;
    });
}

}  // namespace irr::link
