/*
 * Derives what the chain bar shows from the preset images: kChainBlocks ties pages to blocks, and
 * each block's Bypass byte gives its circle colour and is what a tile click flips.
 */
#include "editor/effects/view/EffectChain.h"

#include "editor/effects/EditorColours.h"

#include <algorithm>
#include <cstring>

namespace irr::editor {

const ChainBlock* chainBlockOfPage(int page)
{
    for (const auto& b : kChainBlocks)
        if (b.page == page)
            return &b;
    return nullptr;
}

bool pageShowsBlock(const ChainBlock& block, std::string_view fxPageName)
{
    // Blocks with fewer than four pages leave empty names in the array, so an empty page name
    // would match them without the first test.
    return !fxPageName.empty() && std::find(block.pages.begin(), block.pages.end(), fxPageName) != block.pages.end();
}

void toggleBypass(link::TPresetConfig& preset, link::PresetBlock block)
{
    auto& b = preset.bytes()[static_cast<std::size_t>(bypassByteIndex(block))];
    b = (b == 0) ? 1 : 0;
}

std::uint32_t circleColour(link::Byte bypass) { return bypass == 0 ? kColourBlockOn : kColourBlockBypassed; }

std::array<std::uint32_t, kChainBlocks.size()> circleColours(const link::TPresetConfig& preset)
{
    std::array<std::uint32_t, kChainBlocks.size()> out{};
    for (std::size_t i = 0; i < kChainBlocks.size(); ++i)
        out[i] = circleColour(preset.bytes()[static_cast<std::size_t>(bypassByteIndex(kChainBlocks[i].block))]);
    return out;
}

bool isModified(const link::LinkImages& images)
{
    // CurPresetNo is a byte that a unit or file delivered; never index past the bank.
    const auto slot = std::min<std::size_t>(images.CurPresetNo, images.PresetBank.size() - 1);
    // A number past the bank is compared with the last stored preset.
    if (!(images.PresetBank[slot] == images.Preset))
        return true;
    // Only the first kSettingsFrameBytes count; a change beyond them does not raise the mark.
    return std::memcmp(images.Settings.bytes().data(), images.SettingsSent.bytes().data(), link::kSettingsFrameBytes) != 0;
}

std::uint32_t modifiedMarkColour(bool modified) { return modified ? kColourModified : kColourNotModified; }

}  // namespace irr::editor
