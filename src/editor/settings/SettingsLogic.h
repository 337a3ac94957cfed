#pragma once
// Byte logic of the global settings page: start preset, Bluetooth password,
// the two footswitch inputs and the MIDI options with the program-change map.
// Each writer changes only the bytes of the control it stands for, and ignores
// a value its control cannot hold (an empty popup, a number out of range), so a
// page filled from odd bytes the unit sent never rewrites them by itself.

#include "link/core/Command.h"
#include "link/core/GlobalConfig.h"

#include <optional>

namespace irr::editor {

// Byte offsets of TGlobalConfig that the page writes.
enum SettingsOffset : int {
    setStartFrom = 2,
    setBTPassAct = 3,
    setBTPass = 4,
    setFSW1 = 8,
    setFSW2 = 12,
    setMIDISkipClock = 20,
    setMIDIChannel = 21,
    setMIDISkipPC = 22,
    setMIDISkipCC = 23,
    setMIDIRemap = 24,
};

inline constexpr int kBTPassMax = 9999;
inline constexpr int kMidiChannelItems = 17;  // CHANNEL 0..15, OMNI
inline constexpr int kFootswitchFunctions = 5;
inline constexpr int kBypassBlockItems = 7;   // GATE .. REVERB

enum class Footswitch { tip, ring };

void writeStartFrom(link::TGlobalConfig& s, int value);     // 0..127
void writeBTPassAct(link::TGlobalConfig& s, int item);      // 0 NO, 1 YES
void writeBTPass(link::TGlobalConfig& s, int typed);        // 0..9999, stored masked
int shownBTPass(const link::TGlobalConfig& s);              // the field unmasked

// A footswitch input as its controls show it.
struct FootswitchView {
    std::optional<int> function;  // nothing: a function byte the page has no button for
    int presetA = 0;              // TOGGLE PRESETS A/B boxes (0..127)
    int presetB = 0;
    int block = -1;               // TOGGLE EFFECT BYPASS popup (-1: none of its items)
};

// What the controls of one input hold when one of them changes.
struct FootswitchControls {
    std::optional<int> ticked;  // the ticked function button, if any
    int presetA = 0;
    int presetB = 0;
    int block = -1;
};

// The function byte and the arguments of the ticked function; nothing while
// no button is ticked. TOGGLE EFFECT BYPASS leaves the second argument alone.
void writeFootswitch(link::TGlobalConfig& s, Footswitch fsw, const FootswitchControls& c);
FootswitchView readFootswitch(const link::TGlobalConfig& s, Footswitch fsw);

enum class MidiPopup { skipClock, channel, skipPC, skipCC };
void writeMidiPopup(link::TGlobalConfig& s, MidiPopup popup, int item);
// The popup's item for the byte; -1 when no item stands for it.
int midiPopupItem(const link::TGlobalConfig& s, MidiPopup popup);

// The preset that program change `pc` selects (0..127), or -1 for an entry out of range.
int pcMapEntry(const link::TGlobalConfig& s, int pc);
// Writes the entry when it changes and returns the command that takes it to
// the unit; nothing for an unchanged entry or an argument out of range.
std::optional<link::Command> setPCMapEntry(link::TGlobalConfig& s, int pc, int preset);

}  // namespace irr::editor
