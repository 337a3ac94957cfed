// The preset list, the preset tiles and overlays and the global settings page
// in the real window, driven through their widgets by object name. Each case
// compares the whole images and the exact commands queued.

#include "editor/ShellTestSupport.h"

#include "editor/effects/EditorColours.h"
#include "editor/effects/view/EditorView.h"
#include "editor/presets/PresetOperations.h"
#include "editor/settings/PasswordBox.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "link/ble/BtPassword.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace irr::editor {
namespace {

using link::Byte;
using link::LinkImages;
using link::TGlobalConfig;
using link::TPresetConfig;
using testing::FakeServices;
using testing::fastTiming;

// One command taken from the queue, reduced to its number and two arguments so a test can compare
// whole lists. The stream operator lets a failed comparison print the commands as {number, arg1,
// arg2}. The preset number and image bound to a command are not carried here; the test that needs
// them reads the commands themselves.
struct Queued {
    std::uint32_t number;
    int arg1;
    int arg2;
    friend bool operator==(const Queued&, const Queued&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Queued& q)
    {
        return os << "{" << q.number << ", " << q.arg1 << ", " << q.arg2 << "}";
    }
};

// Builds the known content of preset n, so that any byte copied from the wrong preset shows up. At
// index 0, preset 3 gets 3 * 7 + 1 = 22 and preset 9 gets 64. Because 7 is odd, two numbers below
// 256 never give the same byte at the same index before the version and name are written over.
TPresetConfig patterned(int n)
{
    TPresetConfig p{};
    auto b = p.bytes();
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<Byte>(n * 7 + i * 13 + 1);
    // Version 0 makes the editor treat a preset as not yet fetched over Bluetooth, so each preset
    // starts with 1. The Bluetooth test clears it for the presets it wants downloaded.
    p.General.Version = 1;
    p.setNameText("PRESET " + std::to_string(n));
    return p;
}

// Builds the known settings image. The byte pattern makes a stray write visible anywhere, but a
// control cannot show every pattern value: byte 21, the MIDI channel, would be 21 * 3 + 1 = 64
// where the list ends at 16. The fields behind controls are therefore set to values the page can
// display.
TGlobalConfig patternedSettings()
{
    TGlobalConfig s{};
    auto b = s.bytes();
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<Byte>(i * 3 + 1);
    // The values from here on also have to differ from those the control tests set later. A Qt
    // control given the value it already holds sends no change signal, so such a test would
    // exercise nothing.
    s.StartFrom = 12;
    s.BTPassAct = 0;
    s.BTPass = link::maskBTPass(1234);
    s.FSW1[1] = 0;
    s.FSW2[1] = 3;
    s.MIDISkipClock = 0;
    s.MIDIChannel = 4;
    s.MIDISkipPC = 1;
    s.MIDISkipCC = 0;
    // Entry 10 becomes 50 and entry 30 becomes 150 % 128 = 22, so the map is no identity and each
    // entry stays a valid preset number. The program change test relies on entry 10 being 50.
    for (int pc = 0; pc < link::kPCMapSize; ++pc)
        s.MIDIRemapArray[pc] = static_cast<Byte>((pc * 5) % link::kPresetCount);
    return s;
}

// Runs the real main form and editor view on a link state that no link task serves, so commands
// stay queued until a test takes them. The members are public because the table of settings cases
// calls them through a reference to this class, which protected access would not allow from a
// derived test.
class PresetWindowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The bank has to be filled before preset 3 is taken from it. Sent and current settings
        // start equal, so nothing counts as a pending change when a test begins.
        state->withImages([](LinkImages& im) {
            for (int n = 0; n < link::kPresetCount; ++n)
                im.PresetBank[static_cast<std::size_t>(n)] = patterned(n);
            im.Settings = patternedSettings();
            im.SettingsSent = im.Settings;
            im.takePreset(3);
        });
        form = std::make_unique<MainForm>(state, fastTiming(), idleStartupHooks(), fakes.services());
        view = new EditorView(*state);
        embedEditorView(*form, view);
        // The operations object is looked up by name among the view's children. If it is missing,
        // the fatal check ends SetUp and the test body does not run, so the tests can use the
        // pointer without checking it.
        ops = view->findChild<PresetOperations*>(QStringLiteral("PresetOperations"));
        ASSERT_NE(ops, nullptr);
        // The list as the read-out fills it.
        auto* list = find<QListWidget>("lbBankList");
        list->clear();
        for (int n = 0; n < link::kPresetCount; ++n)
            list->addItem(QStringLiteral("%1: PRESET %1").arg(n));
        state->UIUpdating.store(false);
        state->PoolReady.store(true);
        state->setConnState(link::connUsb);
        // Comes last because it shows the images and link state set above; the tests then start
        // with preset 3 on the labels.
        ops->showCurrentPreset();
    }

    // Finds a widget by object name and type. A missing name is recorded as a failure that quotes
    // it, and null is still returned, because the expectation does not end the test.
    template <class T = QWidget>
    T* find(const char* name)
    {
        // The design root is scaled in a view of its own, so it is not a child of the window.
        auto* w = form->designRoot()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    QString text(const char* name) { return find<QLabel>(name)->text(); }
    QString shown(const char* stack)
    {
        auto* w = find<QStackedWidget>(stack)->currentWidget();
        return w ? w->objectName() : QString();
    }

    // Takes every queued command as a link task would, oldest first.
    std::vector<Queued> drain()
    {
        // Each pass is ended before its command is looked at, so leaving the loop on pcNone leaves
        // no pass open. Both an empty result and pcNone mean the queue has run out. Tests also
        // call this with the result ignored, to drop whatever earlier steps queued.
        std::vector<Queued> out;
        while (auto cmd = state->beginPass()) {
            state->endPass();
            if (cmd->number == link::pcNone)
                break;
            out.push_back({cmd->number, cmd->CmdArg1(), cmd->CmdArg2()});
        }
        return out;
    }

    // Returns a snapshot of all images, taken inside withImages so that the checks can run outside
    // it. It does not follow later changes: a test that acts again has to call this again.
    LinkImages images() const
    {
        auto im = std::make_unique<LinkImages>();
        state->withImages([&](const LinkImages& i) { *im = i; });
        return *im;
    }
    // Compares each bank slot with the pattern from SetUp, leaving out one slot that a test
    // changed on purpose. The default of -1 matches no slot, so the whole bank is checked.
    void expectBankUntouched(int except = -1)
    {
        state->withImages([&](const LinkImages& im) {
            for (int n = 0; n < link::kPresetCount; ++n)
                if (n != except) {
                    EXPECT_EQ(im.PresetBank[static_cast<std::size_t>(n)], patterned(n)) << "preset " << n;
                }
        });
    }
    // Raises the list's signal directly, so the list page need not be visible and no mouse
    // position is involved. Rows are filled in bank order, which makes the row the preset number.
    void doubleClickItem(int n)
    {
        auto* list = find<QListWidget>("lbBankList");
        list->setCurrentRow(n);
        emit list->itemDoubleClicked(list->item(n));
    }
    QColor saveMark() { return ops->saveIcon()->fillColor(); }
    void typeInto(QWidget* w, const QString& keys)
    {
        // Sends each character as a key press carrying only its text, so it passes through the
        // box's own key handling. Setting the text from code would skip that path and leave the
        // filtering of typed characters untested.
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

    // Members are destroyed in reverse order, so the form goes before the fakes and before this
    // reference to the state, both of which it was built with. The view and operations pointers
    // are only borrowed; the fixture never deletes them.
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;
    EditorView* view = nullptr;
    PresetOperations* ops = nullptr;
};

// --- select -----------------------------------------------------------------------

TEST_F(PresetWindowTest, DoubleClickOverUsbSelectsAndShowsThePreset)
{
    find<QStackedWidget>("TabControl1")->setCurrentWidget(view->page("tabPresetsList"));
    find<QRadioButton>("RadioButton9")->setChecked(true);  // gate page shown before
    drain();

    doubleClickItem(5);

    // Exactly one command may come out. The current and sent images are both replaced with preset
    // 5, so no block is left looking like an unsent edit.
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcSelectPreset, 5, 1}}));
    const auto im = images();
    EXPECT_EQ(im.CurPresetNo, 5);
    EXPECT_EQ(im.Preset, patterned(5));
    EXPECT_EQ(im.PresetSent, patterned(5));
    expectBankUntouched();
    EXPECT_EQ(text("Label342"), "5 :");
    EXPECT_EQ(text("Label343"), "PRESET 5");
    // The list page and the gate page were put in front before the click, so these three checks
    // prove that the selection itself moves the window to the preset's general page.
    EXPECT_EQ(shown("TabControl1"), "tabPreset");
    EXPECT_EQ(shown("tabFX"), "tabGeneral");
    EXPECT_EQ(shown("tabMain"), "tabDesktop");
}

// The double click still moves the list's current row, but the current number, the image and the
// label must all stay on preset 3.
TEST_F(PresetWindowTest, WithoutALinkSelectionDoesNothing)
{
    state->setConnState(link::connNone);
    doubleClickItem(5);
    const auto im = images();
    EXPECT_EQ(im.CurPresetNo, 3);
    EXPECT_EQ(im.Preset, patterned(3));
    EXPECT_EQ(text("Label342"), "3 :");
}

TEST_F(PresetWindowTest, PreviousAndNextStepAndStopAtTheEnds)
{
    struct Case {
        int from;
        const char* tile;
        std::vector<Queued> expected;
        int to;
    };
    // Layout473 steps down and Layout472 steps up. At 0 and 127, the two ends of the bank, a step
    // queues nothing and does not wrap round to the other end.
    const Case cases[] = {
        {3, "Layout473", {{link::pcSelectPreset, 2, 1}}, 2},
        {3, "Layout472", {{link::pcSelectPreset, 4, 1}}, 4},
        {0, "Layout473", {}, 0},
        {127, "Layout472", {}, 127},
    };
    for (const Case& c : cases) {
        // Each case sets its own starting preset directly in the images, so it does not depend on
        // where the previous case ended.
        state->withImages([&](LinkImages& im) { im.takePreset(c.from); });
        drain();
        click(c.tile);
        EXPECT_EQ(drain(), c.expected) << c.tile << " from " << c.from;
        EXPECT_EQ(images().CurPresetNo, c.to);
        EXPECT_EQ(images().Preset, patterned(c.to));
    }
    expectBankUntouched();
}

TEST_F(PresetWindowTest, OverBluetoothAPresetNotFetchedIsDownloadedFirst)
{
    // Records the Bluetooth calls in order: 'S' for a selection and 'D' for a download, each with
    // its preset number.
    std::vector<std::pair<char, int>> sent;
    bool downloadWorks = true;
    // As the link task does: a download that starts is the one being waited for.
    ops->setBleCalls({[&](Byte p) { sent.emplace_back('S', p); return true; },
                      [&](Byte p) {
                          sent.emplace_back('D', p);
                          if (downloadWorks)
                              state->withImages([p](LinkImages& i) { i.PresetDownload = p; });
                          return downloadWorks;
                      }});
    state->setConnState(link::connNone);
    state->setConnState(link::connBle);
    // Presets 5 and 6 now count as not fetched, while 9 keeps version 1. That difference alone
    // decides below whether a double click downloads or selects.
    state->withImages([](LinkImages& im) {
        im.PresetBank[5].General.Version = 0;
        im.PresetBank[6].General.Version = 0;
    });

    // Plants a valid clipboard with source 4. Paste then has something it could act on, and a copy
    // that wrongly went through would replace the 4.
    state->withImages([](LinkImages& im) { im.PresetClipboard = {true, 4}; });
    doubleClickItem(5);
    EXPECT_EQ(sent, (std::vector<std::pair<char, int>>{{'D', 5}}));
    auto im = images();
    EXPECT_EQ(im.CurPresetNo, 3) << "the download makes the preset current when it ends, not before";
    EXPECT_EQ(im.Preset, patterned(3));
    EXPECT_EQ(text("Label342"), "5 :");
    EXPECT_EQ(text("Label343"), "LOADING...");

    // Meanwhile save, copy, paste and rename act on nothing: the bank holds no preset 5 yet.
    state->withImages([](LinkImages& i) { i.Preset.Gate.MixR = 91; });
    // Taken after the edit to Gate.MixR, so the current preset differs from its bank slot and a
    // save that slipped through would change the bank compared below.
    const auto pending = images();
    for (const char* tile : {"Layout477", "Layout478", "Layout475", "Layout474"})
        click(tile);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(images().PresetBank, pending.PresetBank);
    EXPECT_EQ(images().PresetClipboard.source, 4);
    EXPECT_EQ(text("Label343"), "LOADING...");
    state->withImages([](LinkImages& i) {
        // Undoes the edit and marks the download as no longer pending, so the next double click
        // starts from a settled preset 3.
        i.Preset = i.PresetBank[3];
        i.PresetSent = i.Preset;
        i.PresetDownload = -1;
    });

    // A download that could not start leaves the current number as it was.
    downloadWorks = false;
    doubleClickItem(6);
    EXPECT_EQ(images().CurPresetNo, 3);

    sent.clear();
    doubleClickItem(9);
    // Preset 9 is already in the bank, so one selection call is enough and the images switch at
    // once, unlike the download, which leaves them on preset 3.
    EXPECT_EQ(sent, (std::vector<std::pair<char, int>>{{'S', 9}}));
    im = images();
    EXPECT_EQ(im.CurPresetNo, 9);
    EXPECT_EQ(im.Preset, patterned(9));
    EXPECT_EQ(im.PresetSent, patterned(9));
    EXPECT_EQ(text("Label342"), "9 :");
    EXPECT_TRUE(drain().empty()) << "Bluetooth selection queues nothing";
}

// --- store ------------------------------------------------------------------------

TEST_F(PresetWindowTest, SaveSendsUnsentBlocksThenStoresAndClearsTheMark)
{
    drain();
    state->withImages([](LinkImages& im) {
        im.Preset.Gate.MixL = 11;     // not sent yet
        im.Preset.Reverb.Wet = 22;    // sent, but not stored
        im.PresetSent.Reverb = im.Preset.Reverb;
    });
    // The images were changed behind the window's back, so a refresh is needed before the mark can
    // show the difference.
    view->RefreshPage(pageNone);
    EXPECT_EQ(saveMark(), QColor::fromRgba(kColourModified));
    const TPresetConfig edited = images().Preset;

    click("Layout477");

    // Only the gate block goes out: its MixL of 11 differs from the sent image, while the reverb
    // block was marked as sent. The block has to be queued before the store, or the unit would
    // store the preset without that edit.
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcGateBlock, 0, 0}, {link::pcSavePreset, 0, 0}}));
    const auto im = images();
    EXPECT_EQ(im.Preset, edited);
    EXPECT_EQ(im.PresetSent, edited);
    // The bank slot takes both edits, the one sent just now and the reverb value sent earlier.
    // With the current preset and its slot equal again, the mark clears.
    EXPECT_EQ(im.PresetBank[3], edited);
    expectBankUntouched(3);
    EXPECT_EQ(saveMark(), QColor::fromRgba(kColourNotModified));
}

// Both refusals have to leave the bank alone, since a slot updated without a store would claim
// that the unit holds the edit.
TEST_F(PresetWindowTest, SaveIsRefusedWithoutALinkOrOutsideTheBank)
{
    state->withImages([](LinkImages& im) { im.Preset.Gate.MixL = 11; });
    view->RefreshPage(pageNone);

    state->setConnState(link::connNone);
    click("Layout477");
    EXPECT_EQ(images().PresetBank[3], patterned(3));
    EXPECT_EQ(saveMark(), QColor::fromRgba(kColourModified)) << "nothing reached the unit";

    state->setConnState(link::connUsb);
    // Slots run from 0 to 127, so 128 is the first number outside the bank.
    state->withImages([](LinkImages& im) { im.CurPresetNo = 128; });
    click("Layout477");
    EXPECT_TRUE(drain().empty());
    expectBankUntouched();
}

// Checks that a queued command keeps the preset it was made for, even when the current preset
// changes before the command is taken.
TEST_F(PresetWindowTest, SelectionQueuesBehindAStoreThatKeepsItsPreset)
{
    drain();
    state->withImages([](LinkImages& im) { im.Preset.Gate.MixL = 11; });
    click("Layout477");
    // Nobody serves the queue: the selection is made at once and waits its
    // turn; the edit and the store keep preset 3 and the bytes they were made with.
    doubleClickItem(9);
    EXPECT_EQ(images().CurPresetNo, 9);
    std::vector<link::Command> taken;
    // Drains the queue like the fixture's helper, but keeps the whole commands because the bound
    // preset and image are what matter here.
    while (auto cmd = state->beginPass()) {
        state->endPass();
        if (cmd->number == link::pcNone)
            break;
        taken.push_back(*cmd);
    }
    // Fatal on purpose: the lines below index three elements.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].number, link::pcGateBlock);
    EXPECT_EQ(taken[0].boundPreset, 3);
    ASSERT_NE(taken[0].boundImage, nullptr);
    // The current image already holds preset 9, so the 11 can only come from the image bound to
    // the command when it was queued.
    EXPECT_EQ(taken[0].boundImage->Gate.MixL, 11);
    EXPECT_EQ(taken[1].number, link::pcSavePreset);
    EXPECT_EQ(taken[1].boundPreset, 3);
    EXPECT_EQ(taken[2].number, link::pcSelectPreset);
    EXPECT_EQ(taken[2].CmdArg1(), 9);
}

// --- copy and paste ---------------------------------------------------------------

TEST_F(PresetWindowTest, CopyOnThreePasteOnNine)
{
    click("Layout478");
    doubleClickItem(9);
    drain();

    click("Layout475");

    // The arguments are the source and the target: copied on 3, pasted on 9.
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcPastePreset, 3, 9}}));
    TPresetConfig expected = patterned(3);
    // A paste takes everything except the name. The whole name field is copied, not just its text,
    // so the bytes after the text are compared as well.
    std::memcpy(expected.Name, patterned(9).Name, sizeof expected.Name);
    const auto im = images();
    EXPECT_EQ(im.Preset, expected);
    // The sent image moves together with the current one, because the paste command covers the
    // whole change. The bank slot stays as it was until a save, which is why the mark shows a
    // modified preset.
    EXPECT_EQ(im.PresetSent, expected);
    expectBankUntouched();
    EXPECT_EQ(saveMark(), QColor::fromRgba(kColourModified));
    EXPECT_EQ(shown("tabMain"), "tabDesktop");

    click("Layout475");
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcPastePreset, 3, 9}})) << "the clipboard stays valid";

    // Pasted and stored: only the current slot changes.
    click("Layout477");
    // No block goes before the store, since the paste left the sent image equal to the current
    // one.
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcSavePreset, 0, 0}}));
    EXPECT_EQ(images().PresetBank[9], expected);
    expectBankUntouched(9);
}

TEST_F(PresetWindowTest, PasteWithoutCopyDoesNothing)
{
    drain();
    click("Layout475");
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(images().Preset, patterned(3));
}

// --- rename -----------------------------------------------------------------------

TEST_F(PresetWindowTest, RenameWritesBothNamesAndTheListAndKeepsTheMarkClear)
{
    drain();
    click("Layout474");
    auto* box = find<QLineEdit>("edBankName");
    EXPECT_EQ(box->text(), "PRESET 3");
    EXPECT_EQ(shown("tabsUP"), "tabRename");
    EXPECT_TRUE(form->overlayShown());

    // The box opens with the stored name in it, so it is emptied first. The typed text then comes
    // out in capitals, without the exclamation mark and the full stop.
    box->clear();
    typeInto(box, QStringLiteral("cl!e.an+1"));
    EXPECT_EQ(box->text(), "CLEAN+1");
    click("Layout226");

    TPresetConfig expected = patterned(3);
    expected.setNameText("CLEAN+1");
    const auto im = images();
    EXPECT_EQ(im.Preset, expected);
    // The name goes into the current preset and its bank slot together. Were only one of them
    // changed, the two would differ and the modified mark would come on.
    EXPECT_EQ(im.PresetBank[3], expected);
    // The new name has 7 characters and the old one had 8, so byte 7 held the "3" of "PRESET 3". A
    // rename that did not clear the rest of the 64-byte field would leave it there.
    for (std::size_t i = 7; i < 64; ++i)
        EXPECT_EQ(im.Preset.Name[i], 0);
    expectBankUntouched(3);
    EXPECT_EQ(find<QListWidget>("lbBankList")->item(3)->text(), "3: CLEAN+1");
    EXPECT_EQ(text("Label343"), "CLEAN+1");
    EXPECT_EQ(text("Label342"), "3 :");
    EXPECT_FALSE(form->overlayShown());
    // The name goes at once, bound to its preset: a selection before the link
    // task's next look must not leave it unsent.
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcPresetName, 0, 0}}));
    view->RefreshPage(pageNone);
    EXPECT_EQ(saveMark(), QColor::fromRgba(kColourNotModified));
}

// An unsent edit made before a rename must survive it. The rename queues only the name; the delay
// block waits for the save, which sends it ahead of the store.
TEST_F(PresetWindowTest, StoreAfterRenameKeepsNameAndEdits)
{
    state->withImages([](LinkImages& im) { im.Preset.Delay.Wet = 77; });
    click("Layout474");
    auto* box = find<QLineEdit>("edBankName");
    box->setText(QStringLiteral("LEAD"));
    click("Layout226");
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcPresetName, 0, 0}}));
    click("Layout477");
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcDelayBlock, 0, 0}, {link::pcSavePreset, 0, 0}}));
    TPresetConfig expected = patterned(3);
    expected.setNameText("LEAD");
    expected.Delay.Wet = 77;
    EXPECT_EQ(images().PresetBank[3], expected);
    expectBankUntouched(3);
}

TEST_F(PresetWindowTest, AStoredNameOutsideTheBoxSetIsFilteredWhenTheBoxOpens)
{
    state->withImages([](LinkImages& im) {
        // The same name goes into the bank, the current and the sent image, as if it had been read
        // from the unit, so the rename starts with no pending change.
        im.PresetBank[3].setNameText("CR\xC8ME");
        im.Preset = im.PresetBank[3];
        im.PresetSent = im.Preset;
    });
    click("Layout474");
    EXPECT_EQ(find<QLineEdit>("edBankName")->text(), "CRME");
    click("Layout226");
    // The box never lets a character outside its set through, not even one the unit sent.
    EXPECT_EQ(images().Preset.nameText(), "CRME");
}

// --- resets -----------------------------------------------------------------------

TEST_F(PresetWindowTest, ResetsAskFirstAndQueueTheirCommand)
{
    struct Case {
        const char* button;
        const char* message;
        int tag;
        Queued command;
    };
    // The tag on the confirm button tells the three resets apart, as they share one confirmation
    // page. Only the first command needs an argument, the current preset 3.
    const Case cases[] = {
        {"CornerButton1", "RESET CURRENT PRESET TO DEFAULTS", 0, {link::pcResetPreset, 3, 0}},
        {"CornerButton2", "RESET ALL PRESETS TO DEFAULTS", 1, {link::pcResetAllPresets, 0, 0}},
        {"CornerButton3", "RESET GLOBAL SETTINGS TO DEFAULT", 2, {link::pcResetSettings, 0, 0}},
    };
    const auto before = images();
    for (const Case& c : cases) {
        drain();
        click(c.button);
        EXPECT_EQ(text("lbConfirm"), c.message);
        EXPECT_EQ(find<QPushButton>("lyConfirm")->property("Tag").toInt(), c.tag);
        EXPECT_EQ(shown("tabsUP"), "tabConfirm");
        EXPECT_TRUE(drain().empty()) << "nothing before the confirmation";
        click("lyConfirm");
        EXPECT_EQ(text("lbConfirm"), "PLEASE WAIT!");
        EXPECT_EQ(drain(), (std::vector<Queued>{c.command})) << c.button;
        EXPECT_FALSE(form->overlayShown());
    }
    // Confirming only queues the command. Until the unit answers, the editor keeps its images and
    // list text and does not fill in defaults of its own.
    const auto after = images();
    EXPECT_EQ(after.Preset, before.Preset);
    EXPECT_EQ(after.Settings, before.Settings);
    expectBankUntouched();
    EXPECT_EQ(find<QListWidget>("lbBankList")->item(3)->text(), "3: PRESET 3");
}

// --- global settings --------------------------------------------------------------

TEST_F(PresetWindowTest, SettingsTileOpensTheGlobalPageAndTwiceReturns)
{
    click("Layout476");
    EXPECT_EQ(shown("TabControl1"), "tabSettings");
    EXPECT_EQ(shown("tabGSettings"), "tabGlobal");
    EXPECT_EQ(find<QSpinBox>("nbStartBank")->value(), 12);
    // The settings image holds the password masked; the box has to give back the plain number that
    // was masked when the image was built.
    EXPECT_EQ(find<PasswordBox>("NumberBox31")->value(), 1234);
    // The stored password is read back as dots only.
    const auto* passwordText = find<QLineEdit>("NumberBox31");
    EXPECT_EQ(passwordText->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(passwordText->displayText().contains("1234"));
    click("Layout476");
    EXPECT_EQ(shown("TabControl1"), "tabPreset");
    // Filling the controls on opening the page, then leaving it, must not count as a change by the
    // user.
    EXPECT_EQ(images().Settings, patternedSettings());
    EXPECT_TRUE(drain().empty());

    click("Layout476");
    find<QRadioButton>("RadioButton1")->setChecked(true);
    EXPECT_EQ(shown("tabGSettings"), "tabFSW");
    find<QRadioButton>("RadioButton18")->setChecked(true);
    EXPECT_EQ(shown("tabGSettings"), "tabMidi");
}

TEST_F(PresetWindowTest, EachSettingsControlWritesItsBytes)
{
    const std::int32_t masked = link::maskBTPass(4321);
    // Gives byte k of a value, lowest byte first: for 0x01020304, k = 0 gives 4 and k = 3 gives 1.
    // The cast to unsigned keeps a masked value with its top bit set from being shifted as a
    // negative number.
    const auto le = [](std::int32_t v, int k) { return static_cast<int>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF); };
    struct Row {
        const char* what;
        std::function<void(PresetWindowTest&)> act;
        std::vector<std::pair<int, int>> changes;
    };
    using T = PresetWindowTest;
    // Each row performs one action and lists the byte offsets it may change with their new values.
    // Every other byte must keep its pattern, so a control that writes to a neighbouring field
    // fails its row.
    const Row rows[] = {
        {"start preset", [](T& t) { t.find<QSpinBox>("nbStartBank")->setValue(77); }, {{2, 77}}},
        {"use password", [](T& t) { t.find<QComboBox>("PopupBox118")->setCurrentIndex(1); }, {{3, 1}}},
        {"password", [](T& t) {
             // Setting the text from code does not raise editingFinished, so the signal is raised
             // by hand to commit the entry. The masked number then fills the four bytes 4 to 7.
             auto* box = t.find<PasswordBox>("NumberBox31");
             box->setText("4321");
             emit box->editingFinished();
         },
         {{4, le(masked, 0)}, {5, le(masked, 1)}, {6, le(masked, 2)}, {7, le(masked, 3)}}},
        {"tip toggle presets", [](T& t) {
             // While MUTE is ticked the two numbers alone write nothing, as the next row but one
             // shows. Ticking the preset toggle then writes the function and both arguments
             // together, bytes 9 to 11.
             t.find<QSpinBox>("NumberBox3")->setValue(4);
             t.find<QSpinBox>("NumberBox5")->setValue(9);
             t.find<QRadioButton>("RadioButton5")->setChecked(true);
         }, {{9, 1}, {10, 4}, {11, 9}}},
        {"tip argument while MUTE is ticked", [](T& t) { t.find<QSpinBox>("NumberBox3")->setValue(50); }, {}},
        {"ring toggle bypass delay", [](T& t) {
             // Here the function is ticked first, so the list that follows writes its argument to
             // byte 14 directly.
             t.find<QRadioButton>("RadioButton8")->setChecked(true);
             t.find<QComboBox>("PopupBox2")->setCurrentIndex(5);
         }, {{13, 2}, {14, 5}}},
        {"ring preset down", [](T& t) { t.find<QRadioButton>("RadioButton21")->setChecked(true); }, {{13, 4}}},
        {"tip preset up", [](T& t) { t.find<QRadioButton>("RadioButton16")->setChecked(true); }, {{9, 3}}},
        {"ring mute", [](T& t) { t.find<QRadioButton>("RadioButton6")->setChecked(true); }, {{13, 0}}},
        {"skip clock", [](T& t) { t.find<QComboBox>("PopupBox11")->setCurrentIndex(1); }, {{20, 1}}},
        {"channel omni", [](T& t) { t.find<QComboBox>("PopupBox15")->setCurrentIndex(16); }, {{21, 16}}},
        {"skip pc", [](T& t) { t.find<QComboBox>("PopupBox10")->setCurrentIndex(0); }, {{22, 0}}},
        {"skip cc", [](T& t) { t.find<QComboBox>("PopupBox8")->setCurrentIndex(1); }, {{23, 1}}},
    };
    for (const Row& row : rows) {
        // Starts each row from the same image, so changes do not pile up from row to row.
        state->withImages([](LinkImages& im) { im.Settings = patternedSettings(); });
        click("Layout476");  // fills every control from the settings
        row.act(*this);
        TGlobalConfig expected = patternedSettings();
        for (const auto& [offset, value] : row.changes)
            expected.bytes()[static_cast<std::size_t>(offset)] = static_cast<Byte>(value);
        const TGlobalConfig got = images().Settings;
        // Compares byte by byte rather than as a whole, so a failure names the offset that went
        // wrong.
        for (int i = 0; i < link::kSettingsSize; ++i)
            EXPECT_EQ(got.bytes()[static_cast<std::size_t>(i)], expected.bytes()[static_cast<std::size_t>(i)])
                << row.what << ": byte " << i;
        EXPECT_TRUE(drain().empty()) << row.what << ": the settings go by the change detector";
        // The tile toggles, so without this second click the next row's first click would close
        // the page instead of opening and refilling it.
        click("Layout476");  // back to the preset pages
    }
}

TEST_F(PresetWindowTest, ProgramChangeMapShowsAnEntryAndSendsOnlyAChange)
{
    click("Layout476");
    drain();
    // Choosing program 10 loads its entry, 10 * 5 = 50, into the other box. That box changes from
    // code here, and it must not be taken for an edit.
    find<QSpinBox>("NumberBox4")->setValue(10);
    EXPECT_EQ(find<QSpinBox>("NumberBox8")->value(), 50);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(images().Settings, patternedSettings());

    find<QSpinBox>("NumberBox8")->setValue(42);
    TGlobalConfig expected = patternedSettings();
    expected.MIDIRemapArray[10] = 42;
    EXPECT_EQ(images().Settings, expected);
    // Fixes the layout: the map begins at byte 24, so entry 10 lies at byte 34.
    EXPECT_EQ(expected.bytes()[34], 42);
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcSetPCMapEntry, 10, 42}}));

    // Without a link the entry is not kept: the unit would never get it.
    state->setConnState(link::connNone);
    find<QSpinBox>("NumberBox8")->setValue(43);
    // The refused 43 reaches neither the settings nor the box, which goes back to 42 so that the
    // page keeps showing what is stored.
    EXPECT_EQ(images().Settings, expected);
    EXPECT_EQ(find<QSpinBox>("NumberBox8")->value(), 42);
}

TEST_F(PresetWindowTest, FillingShowsTheStoredValues)
{
    state->withImages([](LinkImages& im) {
        auto& s = im.Settings;
        s.FSW1[1] = 1, s.FSW1[2] = 4, s.FSW1[3] = 9;
        s.FSW2[1] = 1, s.FSW2[2] = 20, s.FSW2[3] = 21;
        // A skip value of 7 is shown as the second choice, like 1, but has to stay 7 in the image.
        // Channel 16 is the one shown as OMNI.
        s.MIDIChannel = 16, s.MIDISkipPC = 1, s.MIDISkipCC = 0, s.MIDISkipClock = 7;
        s.BTPass = link::maskBTPass(0);
    });
    const TGlobalConfig before = images().Settings;
    click("Layout476");
    EXPECT_EQ(find<QSpinBox>("NumberBox3")->value(), 4);
    EXPECT_EQ(find<QSpinBox>("NumberBox5")->value(), 9);
    EXPECT_EQ(find<QSpinBox>("NumberBox6")->value(), 20);
    EXPECT_EQ(find<QSpinBox>("NumberBox7")->value(), 21);
    EXPECT_TRUE(find<QRadioButton>("RadioButton5")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("RadioButton7")->isChecked());
    EXPECT_EQ(find<QComboBox>("PopupBox15")->currentText(), "OMNI");
    EXPECT_EQ(find<QComboBox>("PopupBox10")->currentIndex(), 1);
    EXPECT_EQ(find<QComboBox>("PopupBox8")->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>("PopupBox11")->currentIndex(), 1);
    EXPECT_EQ(find<PasswordBox>("NumberBox31")->value(), 0);
    // Covers all the values shown above, including the skip clock byte: displaying 7 as choice 1
    // must not write the 1 back.
    EXPECT_EQ(images().Settings, before);
}

TEST_F(PresetWindowTest, OddBytesFromTheUnitAreNeverRewrittenByTheirNeighbours)
{
    state->withImages([](LinkImages& im) {
        auto b = im.Settings.bytes();
        for (std::size_t i = 2; i < b.size(); ++i)
            b[i] = 0xEE;  // nothing on the page can hold these
        // Set after the loop, which would otherwise overwrite it. The sent settings are then made
        // equal, so the odd bytes do not count as a pending change.
        im.Settings.BTPass = link::maskBTPass(70000);
        im.SettingsSent = im.Settings;
    });
    const TGlobalConfig odd = images().Settings;
    click("Layout476");
    // 0xEE is 238, beyond the last preset 127 and the last channel 16. The controls have to show
    // something else, but opening the page must not store what they show.
    EXPECT_EQ(images().Settings, odd);
    EXPECT_FALSE(find<QRadioButton>("RadioButton3")->isChecked());

    // Looking at another program number shows the entry clamped but writes nothing.
    find<QSpinBox>("NumberBox4")->setValue(10);
    EXPECT_EQ(images().Settings, odd);
    EXPECT_TRUE(drain().empty());

    // Arguments of a footswitch whose function no button shows stay as they are.
    find<QSpinBox>("NumberBox3")->setValue(5);
    find<QComboBox>("PopupBox2")->setCurrentIndex(3);
    EXPECT_EQ(images().Settings, odd);

    // One control changes one field: the start preset alone.
    find<QSpinBox>("nbStartBank")->setValue(7);
    TGlobalConfig expected = odd;
    // All other bytes are still the odd ones, so writing the whole page back would fail here. The
    // expected image is carried on to the channel change, which must in turn keep the new start
    // preset.
    expected.StartFrom = 7;
    EXPECT_EQ(images().Settings, expected);
    find<QComboBox>("PopupBox15")->setCurrentIndex(2);
    expected.MIDIChannel = 2;
    EXPECT_EQ(images().Settings, expected);
}

}  // namespace
}  // namespace irr::editor
