/*
 * Carries out the whole-preset operations on the images in memory. Bank numbers are checked before
 * the bank is indexed, and a refused operation leaves the images as they were. Pasting and
 * resetting return the command for the unit, while selecting, storing and renaming only report
 * success.
 */
#include "editor/presets/PresetLogic.h"

#include "link/frames/ChangeDetector.h"

#include <algorithm>
#include <cstring>

namespace irr::editor {

using link::Byte;
using link::LinkImages;

bool presetFetched(const LinkImages& images, int n)
{
    return presetInBank(n) && images.PresetBank[static_cast<std::size_t>(n)].General.Version != 0;
}

bool selectPreset(LinkImages& images, int n)
{
    if (!presetInBank(n))
        return false;
    images.takePreset(n);
    return true;
}

std::vector<std::uint32_t> unsentBlockCommands(const LinkImages& images)
{
    std::vector<std::uint32_t> out;
    for (int b = 0; b < link::kPresetBlocks; ++b) {
        const auto command = link::ChangeDetector::kBlockCommands[static_cast<std::size_t>(b)];
        // A block without a command of its own is skipped, so a difference in it is not reported.
        if (command == link::pcNone)
            continue;
        const auto now = images.Preset.block(b);
        const auto sent = images.PresetSent.block(b);
        if (!std::equal(now.begin(), now.end(), sent.begin()))
            out.push_back(command);
    }
    return out;
}

bool storePreset(LinkImages& images)
{
    if (!presetInBank(images.CurPresetNo))
        return false;
    // Call unsentBlockCommands before this: storing sets PresetSent to Preset, after which no
    // difference is left to find.
    images.storeCurrentPreset();
    return true;
}

void copyPreset(LinkImages& images)
{
    if (!presetInBank(images.CurPresetNo))
        return;
    images.PresetClipboard.valid = true;
    // Only the number is remembered, so a paste takes what that slot holds at paste time. It must
    // fit a signed byte, which allows numbers up to 127.
    images.PresetClipboard.source = static_cast<std::int8_t>(images.CurPresetNo);
}

bool pasteAllowed(const LinkImages& images)
{
    const auto& clip = images.PresetClipboard;
    return clip.valid && presetInBank(clip.source) && presetInBank(images.CurPresetNo);
}

std::optional<link::Command> pastePreset(LinkImages& images)
{
    if (!pasteAllowed(images))
        return std::nullopt;
    const auto& clip = images.PresetClipboard;
    const auto source = static_cast<std::size_t>(clip.source);
    const auto current = static_cast<std::size_t>(images.CurPresetNo);

    Byte keptName[sizeof images.Preset.Name];
    // The name comes from the bank's copy, not from Preset.
    std::memcpy(keptName, images.PresetBank[current].Name, sizeof keptName);
    images.Preset = images.PresetBank[source];
    std::memcpy(images.Preset.Name, keptName, sizeof keptName);
    // The pasted blocks now count as sent. The current slot in the bank is not written, so it can
    // differ from Preset until a store.
    images.PresetSent = images.Preset;
    return link::Command::make(link::pcPastePreset, static_cast<Byte>(source), static_cast<Byte>(current));
}

bool bankNameCharAllowed(char c)
{
    return c == ' ' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '_';
}

std::string filterBankName(std::string_view typed)
{
    std::string out;
    for (char c : typed) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        // Dropped characters do not use up the length: "my amp!" becomes "MY AMP", six characters.
        if (bankNameCharAllowed(c) && out.size() < static_cast<std::size_t>(kBankNameMax))
            out.push_back(c);
    }
    return out;
}

std::string renameBoxText(const link::TPresetConfig& preset) { return preset.nameText(); }

bool renamePreset(LinkImages& images, std::string_view name)
{
    if (!presetInBank(images.CurPresetNo))
        return false;
    // The unit uses 62 name bytes; the last two stay zero so the name always ends.
    const std::string bytes(name.substr(0, static_cast<std::size_t>(kBankNameMax)));
    images.Preset.setNameText(bytes);
    // Writing both copies keeps a rename from making Preset differ from its slot.
    images.PresetBank[images.CurPresetNo].setNameText(bytes);
    return true;
}

std::optional<link::Command> resetCommand(int tag, Byte curPresetNo)
{
    switch (tag) {
    case resetCurrentPreset:
        // Only this reset depends on the preset number; the other two ignore it.
        if (!presetInBank(curPresetNo))
            return std::nullopt;
        return link::Command::make(link::pcResetPreset, curPresetNo);
    case resetAllPresets: return link::Command::make(link::pcResetAllPresets);
    case resetGlobalSettings: return link::Command::make(link::pcResetSettings);
    default: return std::nullopt;
    }
}

}  // namespace irr::editor
