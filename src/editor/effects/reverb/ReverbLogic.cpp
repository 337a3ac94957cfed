/*
 * Translates between the reverb page's controls and the bytes of the preset's Reverb block. The
 * apply functions edit a preset the caller owns, and each also sets Index to 1 and Bypass to 0, so
 * changing a setting switches the block on. The remaining functions turn single bytes into what
 * the page shows, or back.
 */
#include "editor/effects/reverb/ReverbLogic.h"

#include "editor/effects/general/GeneralGateLogic.h"

namespace irr::editor {

using link::Byte;

// The position is the Mode byte, so entries can't be reordered: 17 is SPRING SHORT, the first type
// without a level.
const std::array<std::string_view, kReverbTypeCount> kReverbTypeNames{
    "HALL SMALL",     "HALL MID",           "HALL BIG",          "CHURCH",        "ROOM SMALL",    "ROOM MID",
    "ROOM BIG",       "CHAPEL",             "PLATE SHORT",       "PLATE MID",     "PLATE LONG",    "PLATE UNI",
    "AMBIENCE SHORT", "AMBIENCE MID",       "AMBIENCE LIVE",     "AMBIENCE BIG",  "STADIUM",       "SPRING SHORT",
    "SPRING MID",     "SPRING LONG",        "EARLY SHORT",       "EARLY MEDIUM SHORT", "EARLY MEDIUM LONG", "EARLY LONG",
};

const std::array<std::string_view, 2> kTailsNames{"OFF", "ON"};

Byte applyReverbLevels(link::TPresetConfig& preset, const ReverbLevels& v)
{
    auto& r = preset.Reverb;
    // Read before Bypass is cleared below; afterwards the result would always be 0.
    const Byte flag = r.Bypass != 0 ? 1 : 0;
    r.Index = 1;
    r.Bypass = 0;
    r.Reverb = plainToByte(v.reverb);
    r.Dry = plainToByte(v.dry);
    r.Wet = plainToByte(v.wet);
    return flag;
}

void applyReverbType(link::TPresetConfig& preset, int typeRow, int tailsItem)
{
    auto& r = preset.Reverb;
    if (tailsItem >= 0 && tailsItem < static_cast<int>(kTailsNames.size()))
        r.Tails = static_cast<Byte>(tailsItem);
    if (typeRow >= 0 && typeRow < kReverbTypeCount)
        r.Mode = static_cast<Byte>(typeRow);
    r.Index = 1;
    r.Bypass = 0;
}

void applyReverbTails(link::TPresetConfig& preset, int tailsItem)
{
    auto& r = preset.Reverb;
    if (tailsItem >= 0 && tailsItem < static_cast<int>(kTailsNames.size()))
        r.Tails = static_cast<Byte>(tailsItem);
    r.Index = 1;
    r.Bypass = 0;
}

bool reverbLevelShown(Byte mode) { return mode < kFirstTypeWithoutLevel; }

Byte reverbBypassFromOnBox(bool ticked) { return ticked ? 0 : 1; }
bool reverbOnBoxFromBypass(Byte bypass) { return bypass == 0; }

// Mode 23 gives the last row, while 24 gives -1.
int reverbTypeRow(Byte mode) { return mode < kReverbTypeCount ? mode : -1; }
int reverbTailsItem(Byte tails) { return tails < kTailsNames.size() ? tails : -1; }

}  // namespace irr::editor
