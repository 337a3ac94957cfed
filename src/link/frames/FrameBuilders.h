#pragma once
// Every frame the link sends, built from the images alone: no I/O, no state.
// A builder that refuses its arguments returns nothing.

#include "link/core/GlobalConfig.h"
#include "link/core/PresetConfig.h"
#include "link/frames/Frame.h"

#include <optional>

namespace irr::link::frames {

// Settings, presets and the program-change map (the editor's own frames).
Frame savePreset(Byte curPresetNo);
Frame settings(const TGlobalConfig& s);
std::optional<Frame> selectPreset(Byte preset, Byte flag);
Frame resetAllPresets();
std::optional<Frame> resetPreset(Byte preset);
Frame presetName(const TPresetConfig& p);
std::optional<Frame> pcMapEntry(Byte program, Byte preset);
Frame resetSettings();
std::optional<Frame> pastePreset(Byte source, Byte curPresetNo);
Frame goodbye();

// Block frames. Only bit 0 of a flag is sent.
Frame gateBlock(const TPresetConfig& p, Byte flag);
Frame irBlock(const TPresetConfig& p, Byte flag);
Frame eqBlock(const TPresetConfig& p, Byte flag);
Frame dynamicsBlock(const TPresetConfig& p, Byte flag);
Frame modulationBlock(const TPresetConfig& p, Byte flag);
Frame generalBlock(const TPresetConfig& p);
Frame delayBlock(const TPresetConfig& p, Byte flag);
Frame reverbBlock(const TPresetConfig& p, Byte flag);

// Read-out requests (USB only; each is answered by one 64-byte report).
Frame getSettings();
Frame getIRName(Byte slot);
Frame getPresetBlock(Byte preset, Byte block);
Frame getPCMap(Byte half);

}  // namespace irr::link::frames
