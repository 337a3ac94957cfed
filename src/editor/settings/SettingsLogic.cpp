/*
 * Translates between the item numbers and typed values of the settings controls and the bytes of a
 * TGlobalConfig. On the way in, a value out of range leaves its byte as it was, and the void
 * writers do not report it. On the way out, several readers give -1 for a stored byte that matches
 * no item. Only setPCMapEntry() also builds a command, which its caller has to pass on.
 */
#include "editor/settings/SettingsLogic.h"

#include "link/ble/BtPassword.h"

namespace irr::editor {

using link::Byte;
using link::TGlobalConfig;

namespace {

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

Byte* footswitchBytes(TGlobalConfig& s, Footswitch fsw) { return fsw == Footswitch::tip ? s.FSW1 : s.FSW2; }
const Byte* footswitchBytes(const TGlobalConfig& s, Footswitch fsw) { return fsw == Footswitch::tip ? s.FSW1 : s.FSW2; }

// skipCC leaves the switch and shares the final return, which gives the function a result on every
// path.
Byte& midiByte(TGlobalConfig& s, MidiPopup popup)
{
    switch (popup) {
    case MidiPopup::skipClock: return s.MIDISkipClock;
    case MidiPopup::channel: return s.MIDIChannel;
    case MidiPopup::skipPC: return s.MIDISkipPC;
    case MidiPopup::skipCC: break;
    }
    return s.MIDISkipCC;
}

int midiItems(MidiPopup popup) { return popup == MidiPopup::channel ? kMidiChannelItems : 2; }

}  // namespace

void writeStartFrom(TGlobalConfig& s, int value)
{
    if (inRange(value, 0, link::kPresetCount - 1))
        s.StartFrom = static_cast<Byte>(value);
}

void writeBTPassAct(TGlobalConfig& s, int item)
{
    if (inRange(item, 0, 1))
        s.BTPassAct = static_cast<Byte>(item);
}

void writeBTPass(TGlobalConfig& s, int typed)
{
    // The password is stored masked; shownBTPass() undoes the mask for display.
    if (inRange(typed, 0, kBTPassMax))
        s.BTPass = link::maskBTPass(typed);
}

int shownBTPass(const TGlobalConfig& s) { return link::unmaskBTPass(s.BTPass); }

void writeFootswitch(TGlobalConfig& s, Footswitch fsw, const FootswitchControls& c)
{
    if (!c.ticked || !inRange(*c.ticked, 0, kFootswitchFunctions - 1))
        return;
    Byte* b = footswitchBytes(s, fsw);
    b[1] = static_cast<Byte>(*c.ticked);
    // b[2] holds preset A or the block, depending on the function in b[1]. Each preset is checked
    // alone: a valid presetA with presetB at -1 sets b[2] and leaves b[3].
    if (*c.ticked == link::fswTogglePresets) {
        if (inRange(c.presetA, 0, link::kPresetCount - 1))
            b[2] = static_cast<Byte>(c.presetA);
        if (inRange(c.presetB, 0, link::kPresetCount - 1))
            b[3] = static_cast<Byte>(c.presetB);
    } else if (*c.ticked == link::fswToggleBypass && inRange(c.block, 0, kBypassBlockItems - 1)) {
        b[2] = static_cast<Byte>(c.block);
    }
}

FootswitchView readFootswitch(const TGlobalConfig& s, Footswitch fsw)
{
    const Byte* b = footswitchBytes(s, fsw);
    FootswitchView v;
    // An unknown function byte leaves v.function at its initial value.
    if (b[1] < kFootswitchFunctions)
        v.function = b[1];
    if (b[1] == link::fswTogglePresets) {
        v.presetA = b[2];
        v.presetB = b[3];
    } else if (b[1] == link::fswToggleBypass) {
        v.block = b[2] < kBypassBlockItems ? b[2] : -1;
    }
    return v;
}

void writeMidiPopup(TGlobalConfig& s, MidiPopup popup, int item)
{
    if (inRange(item, 0, midiItems(popup) - 1))
        midiByte(s, popup) = static_cast<Byte>(item);
}

int midiPopupItem(const TGlobalConfig& s, MidiPopup popup)
{
    // The cast lets a const config go through midiByte(); the byte is only read here.
    const Byte b = midiByte(const_cast<TGlobalConfig&>(s), popup);
    // Any nonzero byte counts as on: 5 gives item 1 here, whereas a skipPC byte of 5 gives -1.
    if (popup == MidiPopup::skipClock)
        return b != 0 ? 1 : 0;
    return b < midiItems(popup) ? b : -1;
}

int pcMapEntry(const TGlobalConfig& s, int pc)
{
    if (!inRange(pc, 0, link::kPCMapSize - 1))
        return -1;
    const Byte p = s.MIDIRemapArray[pc];
    return p < link::kPresetCount ? p : -1;
}

std::optional<link::Command> setPCMapEntry(TGlobalConfig& s, int pc, int preset)
{
    if (!inRange(pc, 0, link::kPCMapSize - 1) || !inRange(preset, 0, link::kPresetCount - 1))
        return std::nullopt;
    // An unchanged entry needs no command, so nullopt means either a refused argument or nothing
    // to send.
    if (s.MIDIRemapArray[pc] == preset)
        return std::nullopt;
    s.MIDIRemapArray[pc] = static_cast<Byte>(preset);
    return link::Command::make(link::pcSetPCMapEntry, static_cast<Byte>(pc), static_cast<Byte>(preset));
}

}  // namespace irr::editor
