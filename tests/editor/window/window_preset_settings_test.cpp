// The preset operations, the backup drawer, the global settings with
// footswitches and MIDI, and the version page, used through the scaled view:
// tiles, overlay boxes typed into, radio buttons, drop-down lists and number
// boxes, and what each stores, queues or shows.
#include "ControlRows.h"

#include "link/core/DeviceProtocol.h"

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace irr::sim {
namespace {

using link::LinkImages;

Check currentPreset(int n)
{
    return [n](WindowDriver& d, const RowTrace&) {
        EXPECT_EQ(d.state().withImages([](const LinkImages& im) { return int(im.CurPresetNo); }), n);
    };
}

Check boxReads(const char* box, int value)
{
    return [=](WindowDriver& d, const RowTrace&) {
        auto* b = d.find<QSpinBox>(box);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->value(), value);
    };
}

Check presetName(const char* name)
{
    return [name](WindowDriver& d, const RowTrace&) {
        d.state().withImages([&](const LinkImages& im) {
            EXPECT_STREQ(reinterpret_cast<const char*>(im.Preset.Name), name);
            EXPECT_STREQ(reinterpret_cast<const char*>(im.PresetBank[im.CurPresetNo].Name), name);
        });
    };
}

TEST(WindowPresetSettings, PresetOperations)
{
    const PageRoute presetView{{}, [](LinkImages& im) {
        im.CurPresetNo = 3;
        im.Preset.Gate.Bypass = 0;
        for (int n = 0; n < link::kPresetCount; ++n)
            im.PresetBank[static_cast<std::size_t>(n)].Gate.Bypass = n == 4 ? 1 : 0;
        std::strcpy(reinterpret_cast<char*>(im.Preset.Name), "OLD");
    }};
    runRows(presetView, {
        {"Layout472", click(), {queued(link::pcSelectPreset, 4, 1), currentPreset(4), presetIs(IRR_PRESET(Gate.Bypass), 1)}},
        {"Layout473", click(), {queued(link::pcSelectPreset, 2, 1), currentPreset(2)}},
        {"Layout477", click(), {queued(link::pcSavePreset)}},
        // Copied on 3, pasted over 4.
        {"Layout475", click(), {queued(link::pcPastePreset, 3, 4), currentPreset(4)}, {"Layout478", "Layout472"}},
        {"Layout226", click(), {presetName("MY TONE-2"), hides("tabRename")},
         {"Layout474", {"edBankName", typeOnly("my tone-2")}}},
        {"lyConfirm", click(), {queued(link::pcResetPreset, 3), hides("tabConfirm")}, {"Layout476", "CornerButton1"}},
        {"lyConfirm", click(), {queued(link::pcResetAllPresets)}, {"Layout476", "CornerButton2"}},
        {"lyConfirm", click(), {queued(link::pcResetSettings)}, {"Layout476", "CornerButton3"}},
    });
}

TEST(WindowPresetSettings, GlobalSettingsFootswitchesAndMidi)
{
    const PageRoute settings{{"Layout476"}, [](LinkImages& im) {
        im.Settings.StartFrom = 0;
        im.Settings.BTPassAct = 0;
        im.Settings.FSW1[1] = 0;
        im.Settings.FSW2[1] = 0;
        im.Settings.FSW2[3] = 9;
        im.Settings.MIDIChannel = 0;
        im.Settings.MIDIRemapArray[10] = 7;
    }};
    runRows(settings, {
        {"Layout476", click(), {shows("tabPreset"), hides("tabSettings")}},
        {"RadioButton1", click(), {shows("tabFSW")}},
        {"nbStartBank", type("17"), {settingsIs(IRR_SETTINGS(StartFrom), 17)}},
        {"PopupBox118", choose("YES"), {settingsIs(IRR_SETTINGS(BTPassAct), 1)}},
        {"NumberBox31", type("1234"), {settingsIs(IRR_SETTINGS(BTPass), 1234 ^ link::kBTPassMask)}},
        {"RadioButton16", click(), {settingsIs(IRR_SETTINGS(FSW1[1]), 3)}, {"RadioButton1"}},
        {"PopupBox2", choose("DELAY"), {settingsIs(IRR_SETTINGS(FSW2[1]), 2), settingsIs(IRR_SETTINGS(FSW2[2]), 5),
                                        settingsIs(IRR_SETTINGS(FSW2[3]), 9)},
         {"RadioButton1", "RadioButton8"}},
        {"NumberBox5", type("21"), {settingsIs(IRR_SETTINGS(FSW1[1]), 1), settingsIs(IRR_SETTINGS(FSW1[3]), 21)},
         {"RadioButton1", "RadioButton5"}},
        {"PopupBox15", choose("OMNI"), {settingsIs(IRR_SETTINGS(MIDIChannel), 16)}, {"RadioButton18"}},
        // Choosing the program number shows its preset (the map holds 7 for program 10) and queues nothing.
        {"NumberBox4", type("10"), {boxReads("NumberBox8", 7), queuesNothing()}, {"RadioButton18"}},
        {"NumberBox8", type("42"), {queued(link::pcSetPCMapEntry, 10, 42), settingsIs(IRR_SETTINGS(MIDIRemapArray[10]), 42)},
         {"RadioButton18", {"NumberBox4", type("10")}}},
    });
    // The factory's OMNI is the list's last entry: every channel above it can be chosen too.
    PageRoute omni = settings;
    omni.images = [](LinkImages& im) { im.Settings.MIDIChannel = 16; };
    runRows(omni, {
        {"PopupBox15", choose("CHANNEL 0"), {settingsIs(IRR_SETTINGS(MIDIChannel), 0)}, {"RadioButton18"}},
        {"PopupBox15", choose("CHANNEL 7"), {settingsIs(IRR_SETTINGS(MIDIChannel), 7)}, {"RadioButton18"}},
    });
}

TEST(WindowPresetSettings, BackupDrawer)
{
    QTemporaryDir dir;
    const QString backup = dir.filePath("all presets.bkp");
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const PageRoute drawer{{"lyMenu"}, {}, [&](WindowDriver& d) {
        d.services().chosenPath = dir.filePath("exported");
        d.services().chosenOpenPath = backup;
    }};
    runRows(drawer, {
        // A name without a suffix gets the backup's.
        {"btnExport", click(), {queuedFiles(link::pcExportPreset, {dir.filePath("exported.bkp")})}},
        {"btnImport", click(), {queuedFiles(link::pcImportPreset, {backup})}},
    });
}

TEST(WindowPresetSettings, VersionPage)
{
    const PageRoute desktop{{}, [](LinkImages& im) {
        im.HWVersion = "2.07";
        im.SerialNo = "000123";
    }};
    // The web links show only in a build with the maker's host; their own tests cover them.
    runRows(desktop, {
        {"Layout485", click(),
         {shows("tabVersion"), labelReads("Label153", "Hardware Version : 2.07"),
          labelReads("Label155", "Serial : [000123]")}},
        {"Layout283", click(), {shows("tabDesktop"), hides("tabVersion")}, {"Layout485"}},
        // A click beside the card closes the page too.
        {"Rectangle50", clickAt(100, 360), {shows("tabDesktop"), hides("tabVersion")}, {"Layout485"}},
    });
}

}  // namespace
}  // namespace irr::sim
