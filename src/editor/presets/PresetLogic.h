#pragma once
// Byte logic of the whole-preset operations: select, store, copy and paste,
// rename and the resets. Each function works on the images (the caller holds
// the image lock) and says which commands the unit must get; nothing here
// knows a widget or the queue.
//
// A preset number that is not in the bank (a current number the unit reported
// out of range, a negative clipboard source) never indexes the bank: the
// operation is refused and nothing changes.

#include "link/core/Command.h"
#include "link/core/LinkState.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace irr::editor {

inline constexpr int kBankNameMax = link::kNameLength;  // 62 characters

constexpr bool presetInBank(int n) { return n >= 0 && n < link::kPresetCount; }

// Over Bluetooth LE a bank image whose Version byte is 0 has not been fetched yet.
bool presetFetched(const link::LinkImages& images, int n);

// Makes preset n current: CurPresetNo, Preset and PresetSent all follow the
// bank's image. False (nothing changed) for a number outside the bank.
bool selectPreset(link::LinkImages& images, int n);

// The commands of the blocks the player changed that the link task has not
// sent yet, in block order. Storing sends these before the store command, so
// the unit stores what the editor shows.
std::vector<std::uint32_t> unsentBlockCommands(const link::LinkImages& images);

// Store: PresetBank[CurPresetNo] := Preset, PresetSent := Preset. Refused
// (false, nothing changed) when CurPresetNo is outside the bank.
bool storePreset(link::LinkImages& images);

// Copy: remembers the current preset as the paste source.
void copyPreset(link::LinkImages& images);

// Paste: the current preset takes every byte of the clipboard's source in the
// bank but keeps its own stored name; PresetSent follows (the unit copies the
// preset itself). Returns the command to queue, or nothing when there is
// nothing valid to paste.
std::optional<link::Command> pastePreset(link::LinkImages& images);
// Whether pastePreset would paste (a valid source in the bank, a current preset in the bank).
bool pasteAllowed(const link::LinkImages& images);

// The rename box: upper case, only blank, A..Z, 0..9, '+', '-' and '_', at most
// 62 characters. Characters outside the set are dropped.
std::string filterBankName(std::string_view typed);
bool bankNameCharAllowed(char c);

// What the rename box shows for a name field: the name up to its first zero byte.
std::string renameBoxText(const link::TPresetConfig& preset);

// Rename: both the current preset's and its stored copy's Name get `name`
// (8-bit bytes, cut at 62) followed by zero bytes. Refused when CurPresetNo is
// outside the bank.
bool renamePreset(link::LinkImages& images, std::string_view name);

// The resets of the confirm overlay, by its tag.
enum ResetTarget : int { resetCurrentPreset = 0, resetAllPresets = 1, resetGlobalSettings = 2 };
std::optional<link::Command> resetCommand(int tag, link::Byte curPresetNo);

}  // namespace irr::editor
