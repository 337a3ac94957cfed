// The byte logic of the preset operations and the global settings page,
// called directly: which bytes change, which stay, which command goes out.

#include "editor/presets/PresetLogic.h"
#include "editor/settings/SettingsLogic.h"
#include "link/ble/BtPassword.h"
#include "link/core/DeviceProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace irr::editor {
namespace {

using link::Byte;
using link::LinkImages;
using link::TGlobalConfig;
using link::TPresetConfig;

// Every byte of every preset differs from its neighbours, so a stray copy shows.
TPresetConfig patterned(int n)
{
    // The record starts zeroed and is then filled through its byte view. For n from 0 to 127 the
    // factor 7 gives a different value at each offset per preset: byte 0 is 1 for preset 0 and 8
    // for preset 1.
    TPresetConfig p{};
    auto b = p.bytes();
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<Byte>(n * 7 + i * 13 + 1);
    // Version and name are set after the fill, which would otherwise overwrite them with pattern
    // bytes.
    p.General.Version = 1;
    p.setNameText("PRESET " + std::to_string(n));
    return p;
}

// Builds images as they stand right after a selection: a patterned bank, with the live and sent
// copies equal to the current slot. `current` indexes the bank here, so it must be a valid slot;
// tests that need a bad number set CurPresetNo afterwards.
std::unique_ptr<LinkImages> bankImages(int current)
{
    auto im = std::make_unique<LinkImages>();
    for (int n = 0; n < link::kPresetCount; ++n)
        im->PresetBank[static_cast<std::size_t>(n)] = patterned(n);
    im->CurPresetNo = static_cast<Byte>(current);
    im->Preset = im->PresetBank[static_cast<std::size_t>(current)];
    // Equal live and sent copies mean that no block counts as unsent, so whatever a test then
    // finds unsent comes from its own edit.
    im->PresetSent = im->Preset;
    return im;
}

// Compares with freshly computed patterns, so no snapshot of the bank is needed. The default of -1
// matches no slot and has the whole bank checked.
void expectBankUntouched(const LinkImages& im, int except = -1)
{
    for (int n = 0; n < link::kPresetCount; ++n)
        if (n != except) {
            EXPECT_EQ(im.PresetBank[static_cast<std::size_t>(n)], patterned(n)) << "preset " << n;
        }
}

TEST(PresetLogic, SelectTakesTheBankImageAndRefusesNumbersOutsideIt)
{
    auto im = bankImages(3);
    ASSERT_TRUE(selectPreset(*im, 5));
    EXPECT_EQ(im->CurPresetNo, 5);
    EXPECT_EQ(im->Preset, patterned(5));
    // The sent copy has to move along with the live one, or the difference between presets 3 and 5
    // would count as unsent edits.
    EXPECT_EQ(im->PresetSent, patterned(5));

    // 128 is the first number past the bank, 255 still fits the byte that holds the current
    // number, and 1000 does not. A refusal leaves the selection made above in place.
    for (int bad : {-1, 128, 255, 1000}) {
        EXPECT_FALSE(selectPreset(*im, bad)) << bad;
        EXPECT_EQ(im->CurPresetNo, 5);
        EXPECT_EQ(im->Preset, patterned(5));
    }
    expectBankUntouched(*im);
}

TEST(PresetLogic, UnsentBlocksAreListedInBlockOrderAndUnusedBlocksAreNot)
{
    auto im = bankImages(0);
    EXPECT_TRUE(unsentBlockCommands(*im).empty());
    // Flipping one bit is a change whatever the pattern put there. The edits go reverb, gate,
    // name, while the expected list goes name, gate, reverb, so edit order cannot pass for block
    // order.
    im->Preset.Reverb.Wet ^= 1;
    im->Preset.Gate.MixL ^= 1;
    im->Preset.Name[3] ^= 1;
    im->Preset.bytes()[9 * link::kBlockSize + 5] ^= 1;  // unused block: the unit has no frame for it
    EXPECT_EQ(unsentBlockCommands(*im),
              (std::vector<std::uint32_t>{link::pcPresetName, link::pcGateBlock, link::pcReverbBlock}));
}

TEST(PresetLogic, StoreWritesOnlyTheCurrentSlotAndRefusesAnOutOfBankNumber)
{
    auto im = bankImages(7);
    im->Preset.Delay.Wet = 3;
    ASSERT_TRUE(storePreset(*im));
    EXPECT_EQ(im->PresetBank[7], im->Preset);
    EXPECT_EQ(im->PresetSent, im->Preset);
    // Slot 7 is left out because the store was meant to change it.
    expectBankUntouched(*im, 7);

    // A current number the unit reported out of range must never index the bank.
    auto odd = bankImages(0);
    odd->CurPresetNo = 200;
    odd->Preset.Gate.MixL = 1;
    // A refused store must not mark the live edit as sent, so the sent copy is kept here to
    // compare with afterwards.
    const TPresetConfig sentBefore = odd->PresetSent;
    EXPECT_FALSE(storePreset(*odd));
    EXPECT_EQ(odd->PresetSent, sentBefore);
    expectBankUntouched(*odd);
}

TEST(PresetLogic, PasteTakesTheSourceButKeepsTheStoredNameAndNoOtherSlotChanges)
{
    auto im = bankImages(3);
    // The clipboard is checked as a slot number, not as preset bytes; the paste below names that
    // number as its source.
    copyPreset(*im);
    EXPECT_TRUE(im->PresetClipboard.valid);
    EXPECT_EQ(im->PresetClipboard.source, 3);
    ASSERT_TRUE(selectPreset(*im, 9));
    // Only the live name becomes "XRESET 9"; slot 9 still holds "PRESET 9", and that is the name
    // the paste has to bring back.
    im->Preset.Name[0] = 'X';  // an unsaved rename of the target is not what stays

    const auto cmd = pastePreset(*im);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->number, link::pcPastePreset);
    // The first argument is the source slot, the second the target.
    EXPECT_EQ(cmd->CmdArg1(), 3);
    EXPECT_EQ(cmd->CmdArg2(), 9);

    TPresetConfig expected = patterned(3);
    std::memcpy(expected.Name, patterned(9).Name, sizeof expected.Name);
    EXPECT_EQ(im->Preset, expected);
    // The paste command carries the change to the unit, so the sent copy follows at once and no
    // block is left to send.
    EXPECT_EQ(im->PresetSent, expected);
    // A paste changes the live preset only; slot 9 keeps its old contents until a store.
    expectBankUntouched(*im);
    EXPECT_TRUE(pastePreset(*im)) << "the clipboard stays valid";
}

TEST(PresetLogic, PasteRefusesAnEmptyOrInvalidClipboard)
{
    struct Case {
        bool valid;
        int source;
        int current;
    };
    // Each case breaks one condition and keeps the others good: the valid flag, a source below
    // zero (-128 being the lowest its signed byte holds), and a current preset just past the bank.
    for (const Case c : {Case{false, 3, 9}, Case{true, -1, 9}, Case{true, -128, 9}, Case{true, 3, 128}}) {
        auto im = bankImages(9);
        // Set after bankImages(9), since building the images with 128 would index past the bank.
        im->CurPresetNo = static_cast<Byte>(c.current);
        im->PresetClipboard.valid = c.valid;
        im->PresetClipboard.source = static_cast<std::int8_t>(c.source);
        const TPresetConfig before = im->Preset;
        EXPECT_FALSE(pasteAllowed(*im));
        EXPECT_FALSE(pastePreset(*im)) << c.valid << " " << c.source << " " << c.current;
        EXPECT_EQ(im->Preset, before);
        expectBankUntouched(*im);
    }
}

TEST(PresetLogic, RenameWritesTheNameAndZeroesIntoBothCopies)
{
    auto im = bankImages(4);
    ASSERT_TRUE(renamePreset(*im, "CLEAN1"));
    for (const TPresetConfig* p : {&im->Preset, &im->PresetBank[4]}) {
        EXPECT_EQ(std::memcmp(p->Name, "CLEAN1", 6), 0);
        // The old name "PRESET 4" is two characters longer than "CLEAN1", so without the zeroes
        // its last two, a space and the 4, would remain.
        for (std::size_t i = 6; i < sizeof p->Name; ++i)
            EXPECT_EQ(p->Name[i], 0) << i;
    }
    // The rest of both images stays as it was.
    TPresetConfig expected = patterned(4);
    expected.setNameText("CLEAN1");
    EXPECT_EQ(im->Preset, expected);
    EXPECT_EQ(im->PresetBank[4], expected);
    expectBankUntouched(*im, 4);

    // A name longer than the unit keeps is cut; the last two bytes stay zero.
    ASSERT_TRUE(renamePreset(*im, std::string(80, 'A')));
    // 80 characters go in and 62 remain, which leaves bytes 62 and 63 as zeroes.
    EXPECT_EQ(im->Preset.nameText(), std::string(62, 'A'));
    EXPECT_EQ(im->Preset.Name[62], 0);
    EXPECT_EQ(im->Preset.Name[63], 0);

    im->CurPresetNo = 130;
    EXPECT_FALSE(renamePreset(*im, "LOST"));
}

TEST(PresetLogic, BankNameFilter)
{
    // Letters are raised to upper case; digits, space, plus and underscore stay, and other
    // punctuation is dropped. In the fourth case the two bytes outside ASCII vanish and only the t
    // is left.
    const std::pair<const char*, std::string> cases[] = {
        {"clean", "CLEAN"},
        {"Lead + Drive_2", "LEAD + DRIVE_2"},
        {"a!b?c.d,e/f", "ABCDEF"},
        {"\xE9t\xE9", "T"},
        {"", ""},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(filterBankName(typed), shown) << typed;
    EXPECT_EQ(filterBankName(std::string(70, 'x')).size(), 62u);
}

TEST(PresetLogic, ResetCommands)
{
    const auto current = resetCommand(resetCurrentPreset, 17);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->number, link::pcResetPreset);
    EXPECT_EQ(current->CmdArg1(), 17);
    EXPECT_EQ(resetCommand(resetAllPresets, 17)->number, link::pcResetAllPresets);
    EXPECT_EQ(resetCommand(resetGlobalSettings, 17)->number, link::pcResetSettings);
    // The preset number is checked for the reset of the current preset, where it becomes the
    // command's argument. The two lines below pass a good preset with kinds that name no reset.
    EXPECT_FALSE(resetCommand(resetCurrentPreset, 128));
    EXPECT_FALSE(resetCommand(3, 0));
    EXPECT_FALSE(resetCommand(-1, 0));
}

// --- settings ---------------------------------------------------------------------

TGlobalConfig patternedSettings()
{
    // Byte i holds i * 3 + 1, cut to eight bits: offset 2 holds 7, offset 34 holds 103. The fixed
    // values listed in the rows below differ from the pattern at their offsets, so a writer that
    // does nothing fails.
    TGlobalConfig s{};
    auto b = s.bytes();
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<Byte>(i * 3 + 1);
    return s;
}

// Runs `edit` on a patterned record and checks that exactly `changes` differ.
void expectOnly(const std::function<void(TGlobalConfig&)>& edit, const std::vector<std::pair<int, int>>& changes,
                const char* what)
{
    // Both records start equal, and the listed changes go into `expected` only. An empty list
    // therefore demands that the edit leave the whole record alone, which is how refused values
    // are tested.
    TGlobalConfig s = patternedSettings();
    TGlobalConfig expected = s;
    for (const auto& [offset, value] : changes)
        expected.bytes()[static_cast<std::size_t>(offset)] = static_cast<Byte>(value);
    edit(s);
    for (int i = 0; i < link::kSettingsSize; ++i)
        EXPECT_EQ(s.bytes()[static_cast<std::size_t>(i)], expected.bytes()[static_cast<std::size_t>(i)])
            << what << ": byte " << i;
}

TEST(SettingsLogic, EachWriterChangesOnlyItsBytes)
{
    using S = TGlobalConfig;
    const std::int32_t masked42 = link::maskBTPass(42);
    // Picks byte k of v, lowest first: for 0x1234, k = 0 gives 0x34 and k = 1 gives 0x12. The
    // password row uses it for offsets 4 and 5.
    const auto le = [](std::int32_t v, int k) { return static_cast<int>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF); };
    struct Row {
        const char* what;
        std::function<void(S&)> edit;
        std::vector<std::pair<int, int>> changes;
    };
    // Changes are pairs of record offset and new value. Map entry n sits at offset 24 + n, so
    // entry 10 is byte 34 and entry 127 is byte 151. A footswitch's function is at 9 for the tip
    // and 13 for the ring; the bytes after it are written only by functions that use them, presets
    // for 1 and a block for 2.
    const Row rows[] = {
        {"start preset", [](S& s) { writeStartFrom(s, 99); }, {{2, 99}}},
        {"start preset out of range", [](S& s) { writeStartFrom(s, 128); }, {}},
        {"password on", [](S& s) { writeBTPassAct(s, 1); }, {{3, 1}}},
        {"password on, no item", [](S& s) { writeBTPassAct(s, -1); }, {}},
        {"password", [](S& s) { writeBTPass(s, 42); }, {{4, le(masked42, 0)}, {5, le(masked42, 1)}, {6, 0}, {7, 0}}},
        {"password too long", [](S& s) { writeBTPass(s, 10000); }, {}},
        {"tip mute", [](S& s) { writeFootswitch(s, Footswitch::tip, {0, 5, 6, 2}); }, {{9, 0}}},
        {"tip toggle presets", [](S& s) { writeFootswitch(s, Footswitch::tip, {1, 5, 6, 2}); }, {{9, 1}, {10, 5}, {11, 6}}},
        {"ring toggle bypass delay", [](S& s) { writeFootswitch(s, Footswitch::ring, {2, 5, 6, 5}); }, {{13, 2}, {14, 5}}},
        {"ring bypass, no block item", [](S& s) { writeFootswitch(s, Footswitch::ring, {2, 5, 6, -1}); }, {{13, 2}}},
        {"ring preset up", [](S& s) { writeFootswitch(s, Footswitch::ring, {3, 5, 6, 5}); }, {{13, 3}}},
        {"tip preset down", [](S& s) { writeFootswitch(s, Footswitch::tip, {4, 5, 6, 5}); }, {{9, 4}}},
        {"tip, nothing ticked", [](S& s) { writeFootswitch(s, Footswitch::tip, {std::nullopt, 5, 6, 5}); }, {}},
        {"skip clock", [](S& s) { writeMidiPopup(s, MidiPopup::skipClock, 1); }, {{20, 1}}},
        {"channel omni", [](S& s) { writeMidiPopup(s, MidiPopup::channel, 16); }, {{21, 16}}},
        {"channel 17", [](S& s) { writeMidiPopup(s, MidiPopup::channel, 17); }, {}},
        {"skip pc", [](S& s) { writeMidiPopup(s, MidiPopup::skipPC, 0); }, {{22, 0}}},
        {"skip cc", [](S& s) { writeMidiPopup(s, MidiPopup::skipCC, 1); }, {{23, 1}}},
        {"skip cc, no item", [](S& s) { writeMidiPopup(s, MidiPopup::skipCC, -1); }, {}},
        {"pc map entry 10", [](S& s) { setPCMapEntry(s, 10, 42); }, {{34, 42}}},
        {"pc map entry 127", [](S& s) { setPCMapEntry(s, 127, 0); }, {{151, 0}}},
        {"pc map entry 128", [](S& s) { setPCMapEntry(s, 128, 1); }, {}},
        {"pc map preset 128", [](S& s) { setPCMapEntry(s, 0, 128); }, {}},
    };
    for (const Row& row : rows)
        expectOnly(row.edit, row.changes, row.what);
}

TEST(SettingsLogic, PasswordMaskTouchesOnlyTheLowHalfAndComesBack)
{
    TGlobalConfig s = patternedSettings();
    // 9999 is the largest password tried because 10000 is refused, as the table above shows.
    for (int typed : {0, 1, 42, 9999}) {
        writeBTPass(s, typed);
        EXPECT_EQ(shownBTPass(s), typed);
        // The upper 16 bits are stored unmasked, and they are zero for each of these values.
        EXPECT_EQ(static_cast<std::int32_t>(s.BTPass) & ~0xFFFF, typed & ~0xFFFF);
    }
    writeBTPass(s, 0);
    EXPECT_EQ(static_cast<std::int32_t>(s.BTPass), link::kBTPassMask) << "a password of 0 stores the mask itself";
}

TEST(SettingsLogic, PcMapEntryQueuesOnlyAChange)
{
    TGlobalConfig s = patternedSettings();
    // The pattern puts 103 here, a valid preset number, so the refusal on the next line comes from
    // the value being unchanged and not from its range.
    const int stored = s.MIDIRemapArray[10];
    EXPECT_FALSE(setPCMapEntry(s, 10, stored));
    const auto cmd = setPCMapEntry(s, 10, 42);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->number, link::pcSetPCMapEntry);
    EXPECT_EQ(cmd->CmdArg1(), 10);
    EXPECT_EQ(cmd->CmdArg2(), 42);
    // The call above already wrote 42 into the record, so the same request now changes nothing and
    // yields no command.
    EXPECT_FALSE(setPCMapEntry(s, 10, 42));
}

TEST(SettingsLogic, ReadersShowNothingForBytesNoControlCanHold)
{
    TGlobalConfig s{};
    // 9 is no footswitch function, so the tip shows none. The ring has a good function, 2, with a
    // block number no item stands for: the function still shows and only the block reads as -1.
    s.FSW1[1] = 9;
    s.FSW2[1] = 2;
    s.FSW2[2] = 7;
    s.MIDIChannel = 16;
    s.MIDISkipPC = 2;
    s.MIDISkipClock = 5;
    s.MIDIRemapArray[0] = 200;
    EXPECT_FALSE(readFootswitch(s, Footswitch::tip).function);
    EXPECT_EQ(readFootswitch(s, Footswitch::ring).function, 2);
    EXPECT_EQ(readFootswitch(s, Footswitch::ring).block, -1);
    EXPECT_EQ(midiPopupItem(s, MidiPopup::channel), 16);
    EXPECT_EQ(midiPopupItem(s, MidiPopup::skipPC), -1);
    // The clock popup shows item 1 for the stored 5, whereas the program change popup shows no
    // item for a stored 2.
    EXPECT_EQ(midiPopupItem(s, MidiPopup::skipClock), 1);
    // Entry 0 exists but holds 200, which is no preset; entry 128 lies past the end of the map.
    // Both read as -1.
    EXPECT_EQ(pcMapEntry(s, 0), -1);
    EXPECT_EQ(pcMapEntry(s, 128), -1);
}

}  // namespace
}  // namespace irr::editor
