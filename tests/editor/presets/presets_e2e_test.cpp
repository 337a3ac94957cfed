// End to end: a stored preset and a settings change travel from the real
// widgets through the images, the command queue and the USB task to the
// simulated unit as exact frames, and the unit ends up holding what the
// editor shows.

#include "editor/effects/view/EditorView.h"
#include "editor/presets/PresetOperations.h"
#include "editor/settings/SettingsPage.h"
#include "support/PumpUntil.h"
#include "link/core/WireCodes.h"
#include "support/UsbTaskRig.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace irr::editor {
namespace {

using link::Byte;
using link::Millis;

class PresetsToUnitTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void SetUp() override
    {
        timing = sim::widgetUsbTiming();
        unit.withData([](sim::UnitData& d) { d.settings.MIDIChannel = 3; });
        start(jobs, /*startUpOver=*/false);

        view = std::make_unique<EditorView>(state);
        ops = new PresetOperations(state, *view, PresetHost{}, view.get());
        settings = new SettingsPage(state, view->pageStack(), view->page(QStringLiteral("tabSettings")));
        ASSERT_TRUE(endStartUpAndPlugIn());
        ops->showCurrentPreset();
        ASSERT_TRUE(waitIdle());
        unit.clearReports();
        sentBefore = unit.reportCount();
    }
    void TearDown() override { stop(); }

    bool waitIdle()
    {
        return sim::pumpUntil([&] { return state.commandsIdle(); });
    }

    // The reports since SetUp, each checked to be 65 bytes with only zeros after `frame`.
    void expectReports(const std::vector<std::vector<Byte>>& frames)
    {
        ASSERT_TRUE(unit.waitForReports(sentBefore + frames.size(), std::chrono::seconds(5)));
        state.pause(Millis{30});
        const auto reports = unit.reports();
        ASSERT_EQ(reports.size(), frames.size());
        for (std::size_t r = 0; r < frames.size(); ++r) {
            ASSERT_EQ(reports[r].size(), 65u);
            sim::expectFrame(reports[r], frames[r], "report " + std::to_string(r));
        }
    }

    link::JobRunner jobs;
    std::unique_ptr<EditorView> view;
    PresetOperations* ops = nullptr;
    SettingsPage* settings = nullptr;
    std::size_t sentBefore = 0;
};

TEST_F(PresetsToUnitTest, AnEditedAndStoredPresetIsWhatTheUnitStores)
{
    const int cur = state.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
    ASSERT_EQ(cur, 5);
    // An edit and the store in one go: the gate block reaches the unit before the store.
    state.withImages([](link::LinkImages& im) { im.Preset.Gate.MixR = 33; });
    ops->saveClick();
    const auto p = state.withImages([](const link::LinkImages& im) { return im.Preset; });
    const auto& g = p.Gate;
    expectReports({{0x00, 0x30, 0x00, g.Index, g.Bypass, g.TresholdL, g.HoldL, g.ReleaseL, g.MixL, g.TresholdR,
                     g.HoldR, g.ReleaseR, 33},
                    {0x00, 0x10, 5}});
    const auto stored = state.withImages([](const link::LinkImages& im) { return im.PresetBank[5]; });
    EXPECT_EQ(stored, p);
    EXPECT_EQ(unit.data().bank[5], stored);
    for (int n = 0; n < link::kPresetCount; ++n)
        if (n != 5) {
            EXPECT_EQ(unit.data().bank[static_cast<std::size_t>(n)], sim::UnitData::sample().bank[static_cast<std::size_t>(n)]);
        }
}

TEST_F(PresetsToUnitTest, ARenamedPresetIsStoredWithItsName)
{
    ops->renameClick();
    auto* box = ops->renamePage()->findChild<QLineEdit*>(QStringLiteral("edBankName"));
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("CLEAN 2"));
    ops->confirmRenameClick();
    ops->saveClick();
    std::vector<Byte> name{0x00, 0x18};
    const std::string text = "CLEAN 2";
    name.insert(name.end(), text.begin(), text.end());
    name.resize(2 + 62, 0);
    expectReports({name, {0x00, 0x10, 5}});
    EXPECT_EQ(unit.data().bank[5].nameText(), "CLEAN 2");
    EXPECT_EQ(unit.data().bank[5], state.withImages([](const link::LinkImages& im) { return im.PresetBank[5]; }));
}

TEST_F(PresetsToUnitTest, StoreThenSelectStoresIntoTheStoredPresetOnly)
{
    // The store names its preset when the task serves it; the selection right
    // behind it must not turn it into a store over preset 9.
    state.withImages([](link::LinkImages& im) { im.Preset.Gate.MixR = 44; });
    const auto edited = state.withImages([](const link::LinkImages& im) { return im.Preset; });
    ops->saveClick();
    ops->list()->setCurrentRow(9);
    ops->lbBankListDblClick();
    const auto& g = edited.Gate;
    expectReports({{0x00, 0x30, 0x00, g.Index, g.Bypass, g.TresholdL, g.HoldL, g.ReleaseL, g.MixL, g.TresholdR,
                    g.HoldR, g.ReleaseR, 44},
                   {0x00, 0x10, 5},
                   {0x00, 0x13, 9, 1}});
    const auto sample = sim::UnitData::sample();
    EXPECT_EQ(unit.data().bank[5], edited);
    EXPECT_EQ(unit.data().bank[9], sample.bank[9]);
    EXPECT_EQ(state.withImages([](const link::LinkImages& im) { return im.Preset; }), sample.bank[9]);
}

TEST_F(PresetsToUnitTest, CopyPasteAndStoreChangeOnlyTheTargetSlot)
{
    ops->copyClick();
    ops->list()->setCurrentRow(9);
    ops->lbBankListDblClick();
    ops->pasteClick();
    ops->saveClick();
    expectReports({{0x00, 0x13, 9, 1}, {0x00, 0x27, 5, 9}, {0x00, 0x10, 9}});

    const auto sample = sim::UnitData::sample();
    auto expected = sample.bank[5];
    std::copy(std::begin(sample.bank[9].Name), std::end(sample.bank[9].Name), expected.Name);
    EXPECT_EQ(unit.data().bank[9], expected);
    EXPECT_EQ(state.withImages([](const link::LinkImages& im) { return im.PresetBank[9]; }), expected);
    for (int n = 0; n < link::kPresetCount; ++n) {
        if (n != 9) {
            EXPECT_EQ(unit.data().bank[static_cast<std::size_t>(n)], sample.bank[static_cast<std::size_t>(n)]) << n;
        }
    }
}

TEST_F(PresetsToUnitTest, ASettingsChangeAndAMapEntryReachTheUnit)
{
    settings->settingsTileClick();
    settings->findChild<QComboBox*>(QStringLiteral("PopupBox15"))->setCurrentIndex(16);
    const auto s = state.withImages([](const link::LinkImages& im) { return im.Settings; });
    std::vector<Byte> frame{0x00, 0x12};
    for (int i = 0; i < 20; ++i)
        frame.push_back(s.bytes()[static_cast<std::size_t>(i)]);
    frame.insert(frame.end(), {16, s.MIDISkipPC, s.MIDISkipCC, s.MIDISkipClock});
    expectReports({frame});

    unit.clearReports();
    sentBefore = unit.reportCount();
    settings->findChild<QSpinBox*>(QStringLiteral("NumberBox4"))->setValue(10);
    settings->findChild<QSpinBox*>(QStringLiteral("NumberBox8"))->setValue(42);
    expectReports({{0x00, 0x20, 10, 42}});

    const auto editor = state.withImages([](const link::LinkImages& im) { return im.Settings; });
    EXPECT_EQ(editor.MIDIChannel, 16);
    EXPECT_EQ(editor.MIDIRemapArray[10], 42);
    EXPECT_EQ(unit.data().settings, editor);
}

// After a confirmed reset the editor's copies are the unit's new ones: the
// next edit must not send the old values back.
TEST_F(PresetsToUnitTest, AResetIsReadBackSoTheNextEditSendsNoOldValues)
{
    struct Case {
        const char* name;
        int tag;
    };
    const Case cases[] = {{"current preset", 0}, {"all presets", 1}, {"settings", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.withImages([](link::LinkImages& im) {
            im.Preset.setNameText("OLD NAME");
            im.PresetBank[im.CurPresetNo].setNameText("OLD NAME");
            im.PresetBank[7].setNameText("OLD SEVEN");
            im.Settings.BTPassAct = 1;
        });
        ASSERT_TRUE(waitIdle());
        if (c.tag == 0)
            ops->resetPresetClick();
        else if (c.tag == 1)
            ops->resetAllPresetsClick();
        else
            ops->resetSettingsClick();
        ops->lyConfirmClick();
        ASSERT_TRUE(waitIdle());
        const sim::UnitData unitData = unit.data();
        const auto im = state.withImages([](const link::LinkImages& i) { return i; });
        if (c.tag == 2) {
            EXPECT_EQ(im.Settings, unitData.settings);
            EXPECT_EQ(im.SettingsSent, im.Settings);
        } else {
            EXPECT_EQ(im.PresetBank[im.CurPresetNo], unitData.bank[im.CurPresetNo]);
            EXPECT_EQ(im.Preset, unitData.bank[im.CurPresetNo]);
            EXPECT_EQ(im.PresetSent, im.Preset);
            EXPECT_EQ(im.PresetBank[7].nameText(), c.tag == 1 ? unitData.bank[7].nameText() : "OLD SEVEN");
        }
        // One knob turn later the unit still has its defaults everywhere else.
        state.withImages([](link::LinkImages& i) { i.Preset.Gate.MixR = 21; });
        ASSERT_TRUE(waitIdle());
        const sim::UnitData after = unit.data();
        EXPECT_EQ(after.live.nameText(), unitData.live.nameText());
        EXPECT_EQ(after.settings, unitData.settings);
    }
}

// A reset whose read-back fails leaves the editor with copies the unit no
// longer holds: the failure screen says so and nothing more is sent from
// them (no edit, no store) until the unit is plugged in and read anew.
TEST_F(PresetsToUnitTest, AFailedReadBackAfterAResetSendsNothingFromStaleCopies)
{
    for (int tag : {0, 1, 2}) {
        SCOPED_TRACE(tag);
        const int failures = ui.count(sim::UiCall::ReadoutFailed);
        unit.setReplyFault(sim::ReplyFault::Silent);
        unit.setFaultFilter([](const sim::Report& r) {
            return r[1] == link::cmdGetPresetBlock || r[1] == link::cmdGetSettings || r[1] == link::cmdGetPCMap;
        });
        if (tag == 0)
            ops->resetPresetClick();
        else if (tag == 1)
            ops->resetAllPresetsClick();
        else
            ops->resetSettingsClick();
        ops->lyConfirmClick();
        ASSERT_TRUE(ui.waitFor(sim::UiCall::ReadoutFailed, failures + 1));
        EXPECT_NE(ui.texts(sim::UiCall::ReadoutFailed).back().find("plug it in again"), std::string::npos);
        ASSERT_TRUE(waitIdle());
        const std::size_t sent = unit.reportCount();

        state.withImages([](link::LinkImages& im) {
            im.Preset.Gate.MixR = 99;
            im.Settings.MIDIChannel = 7;
        });
        ops->saveClick();
        expectReportCountStays(sent);

        // Read anew: the editor holds the unit's values and edits go out again.
        unit.setReplyFault(sim::ReplyFault::None);
        const int connects = ui.count(sim::UiCall::Connected);
        const int splashes = ui.count(sim::UiCall::Splash);
        unit.unplug();
        ASSERT_TRUE(ui.waitFor(sim::UiCall::Splash, splashes + 1));
        unit.plugIn();
        ASSERT_TRUE(ui.waitFor(sim::UiCall::Connected, connects + 1, std::chrono::seconds(20)));
        const sim::UnitData u = unit.data();
        state.withImages([&](const link::LinkImages& im) {
            EXPECT_EQ(im.Preset, u.live);
            EXPECT_EQ(im.Settings, u.settings);
        });
    }
}

// The copy source is forgotten when the link ends: a paste on the next link
// would name a preset that link never read.
TEST_F(PresetsToUnitTest, TheClipboardEndsWithTheLink)
{
    ops->copyClick();
    EXPECT_TRUE(state.withImages([](const link::LinkImages& im) { return im.PresetClipboard.valid; }));
    unit.unplug();
    ASSERT_TRUE(ui.waitFor(sim::UiCall::Splash));
    EXPECT_FALSE(state.withImages([](const link::LinkImages& im) { return im.PresetClipboard.valid; }));
}

}  // namespace
}  // namespace irr::editor
