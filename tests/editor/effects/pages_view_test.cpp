// The editor view driven through its real widgets by their object names:
// every general and gate control down to its preset bytes, the fillers, the
// modified mark, the chain buttons and the bypass tiles.

#include "editor/effects/EditorColours.h"
#include "editor/effects/EffectPageFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace irr::editor {
namespace {

using controls::KnobWidget;
using link::Byte;
using link::LinkImages;
using link::TPresetConfig;

// Each test starts the view on a known preset image, then moves a knob, clicks a box or tile, or
// edits the image behind the view's back. It compares the resulting preset bytes, labels, circle
// colours and shared flags with the values worked out for that step. The image and the widgets are
// separate: editImages changes bytes only, so a test that wants the view to follow must then
// choose the page or call RefreshPage. The parameterised suites run one row per case and compare
// the whole preset, so a stray write to some other byte fails too.
class EditorViewTest : public testing::EffectPageTest {
protected:
    void SetUp() override
    {
        // Levels at 0 dB, the gate bypassed.
        startViewWith([](LinkImages& im) {
            im.CurPresetNo = 3;
            im.Preset.Gate.Index = 1;
            // The gate starts off so that tests can see a knob move, a box or a tile switch it on.
            im.Preset.Gate.Bypass = 1;
            // A level byte is the dB value plus 30, so 30 is 0 dB, 0 is -30 dB and 60 is +30 dB.
            // Tests that return a knob to 0 dB rely on this start value.
            im.Preset.General.InputLevel[0] = 30;
            im.Preset.General.InputLevel[1] = 30;
            im.Preset.General.OutputLevel[0] = 30;
            im.Preset.General.OutputLevel[1] = 30;
            im.Preset.IR.Index = 1;
            // Index 1 is the plain starting case. Tests that need tabDelayQuad raise it to 2
            // first.
            im.Preset.Delay.Index = 1;
        });
    }

    // Qt delivers a double click as press, release, double click, release, with the double-click
    // event in place of the second press. The whole sequence is sent so the widget also goes
    // through its ordinary press and release handling.
    void doubleClick(QWidget* w)
    {
        sendMouse(w, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                      QEvent::MouseButtonRelease});
    }
    static void sendMouse(QWidget* w, std::initializer_list<QEvent::Type> types)
    {
        const QPointF local = QRectF(w->rect()).center();
        for (QEvent::Type type : types) {
            // buttons() holds the state after the event, so a release must no longer list the left
            // button, while button() still names it as the cause.
            const auto buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
            // sendEvent delivers synchronously, so the event can live on the stack and its effects
            // are visible as soon as the call returns.
            QApplication::sendEvent(w, &event);
        }
    }
};

// ---- general page -------------------------------------------------------

struct LevelRow {
    const char* knob;
    const char* label;
    float value;
    // Offset from the start of the whole preset, not within its block.
    int byteIndex;
    Byte expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row's namespace.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const LevelRow& row, std::ostream* os)
{
    *os << row.knob << " at " << row.value;
}

class GeneralControlToByte : public EditorViewTest, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(GeneralControlToByte, WritesItsLevelByteAndLabel)
{
    const auto& row = GetParam();
    // A copy by value, taken before the move, so it keeps the old bytes for the comparison.
    const TPresetConfig before = preset();
    knob(row.knob)->SetKvalue(row.value);
    const TPresetConfig after = preset();
    // Walks the whole preset: one byte must hold the new level and the rest must be untouched. The
    // assertion stops at the first mismatch, which keeps a shifted layout from flooding the
    // output.
    for (int i = 0; i < link::kPresetSize; ++i) {
        const Byte want = i == row.byteIndex ? row.expected : before.bytes()[static_cast<std::size_t>(i)];
        ASSERT_EQ(after.bytes()[static_cast<std::size_t>(i)], want) << row.knob << " byte " << i;
    }
    // The label shows dB, not the stored byte: the Knob125 row stores 42 but reads "12".
    EXPECT_EQ(find<QLabel>(row.label)->text(), QString::number(static_cast<int>(row.value)));
}

// Bytes 1 and 2 are the left and right input levels, 3 and 4 the left and right outputs. The rows
// include both ends of the range, -30 giving 0 and 30 giving 60.
INSTANTIATE_TEST_SUITE_P(Levels, GeneralControlToByte,
    ::testing::Values(LevelRow{"Knob122", "Label195", -30, 1, 0}, LevelRow{"Knob125", "Label196", 12, 2, 42},
                      LevelRow{"Knob123", "Label197", 30, 3, 60}, LevelRow{"Knob124", "Label198", -1, 4, 29}));

TEST_F(EditorViewTest, LinkedLevelsFollowBothWays)
{
    // Moved while unlinked, so only the left bytes change: -10 + 30 = 20 and 7 + 30 = 37. The
    // right bytes stay at 30 until the box is ticked.
    knob("Knob122")->SetKvalue(-10);
    knob("Knob123")->SetKvalue(7);
    find<QCheckBox>("cbGeneral")->setChecked(true);  // copies left to right at once
    EXPECT_EQ(presetByte(2), 20);
    EXPECT_EQ(presetByte(4), 37);
    EXPECT_EQ(find<QLabel>("Label196")->text(), "-10");

    knob("Knob124")->SetKvalue(-3);  // a right knob drags its left partner
    EXPECT_EQ(presetByte(3), 27);
    EXPECT_EQ(presetByte(4), 27);
    EXPECT_EQ(find<QLabel>("Label197")->text(), "-3");

    // Unlinking keeps the values reached so far. The next move writes 5 + 30 = 35 to the right
    // input only, and the left stays at 20.
    find<QCheckBox>("cbGeneral")->setChecked(false);
    knob("Knob125")->SetKvalue(5);
    EXPECT_EQ(presetByte(1), 20);
    EXPECT_EQ(presetByte(2), 35);
}

TEST_F(EditorViewTest, DoubleClickResetsALevelThroughItsOwnChange)
{
    knob("Knob123")->SetKvalue(9);
    ASSERT_EQ(presetByte(3), 39);
    doubleClick(knob("Knob123"));
    EXPECT_FLOAT_EQ(knob("Knob123")->Kvalue(), 0);
    EXPECT_EQ(presetByte(3), 30);

    // A knob already at 0 dB raises no change, so nothing is written.
    editImages([](LinkImages& im) { im.Preset.General.OutputLevel[0] = 77; });
    doubleClick(knob("Knob123"));
    EXPECT_EQ(presetByte(3), 77);
}

TEST_F(EditorViewTest, LinkedDoubleClickResetsThePartnerToo)
{
    find<QCheckBox>("cbGeneral")->setChecked(true);
    // The link carries the move to the left input as well, so both bytes become -8 + 30 = 22
    // before the reset.
    knob("Knob125")->SetKvalue(-8);
    ASSERT_EQ(presetByte(1), 22);
    doubleClick(knob("Knob125"));
    EXPECT_EQ(presetByte(1), 30);
    EXPECT_EQ(presetByte(2), 30);
}

// ---- gate page ----------------------------------------------------------

struct GateRow {
    const char* knob;
    float value;
    int byteIndex;
    // The encoding differs by control, so each row gives its byte outright.
    Byte expected;
};

void PrintTo(const GateRow& row, std::ostream* os)
{
    *os << row.knob << " at " << row.value;
}

class GateControlToByte : public EditorViewTest, public ::testing::WithParamInterface<GateRow> {};

TEST_P(GateControlToByte, WritesItsByteAndSwitchesTheGateOn)
{
    const auto& row = GetParam();
    // Choosing the gate page fills its controls from the image, where Bypass is 1, so the on box
    // must start unticked.
    click(find<QRadioButton>("RadioButton9"));
    ASSERT_EQ(fxPage(), "tabGate");
    ASSERT_FALSE(find<QCheckBox>("cbGate")->isChecked());
    const TPresetConfig before = preset();

    knob(row.knob)->SetKvalue(row.value);

    const TPresetConfig after = preset();
    for (int i = 0; i < link::kPresetSize; ++i) {
        Byte want = before.bytes()[static_cast<std::size_t>(i)];
        if (i == row.byteIndex)
            want = row.expected;
        // Byte 129 is the gate's Bypass, which runs opposite to the on box: 0 is on, 1 is off. It
        // is the one byte besides the knob's own that may change.
        if (i == 129)
            want = 0;  // moving a gate knob switches the gate on
        ASSERT_EQ(after.bytes()[static_cast<std::size_t>(i)], want) << row.knob << " byte " << i;
    }
    EXPECT_TRUE(find<QCheckBox>("cbGate")->isChecked());
    EXPECT_EQ(circle("Circle1"), QColor::fromRgba(kColourBlockOn));
    EXPECT_EQ(fxPage(), "tabGate");
}

// Bytes 130 to 133 are the left threshold, hold, release and mix, and 134 to 137 the same for the
// right. Thresholds are stored without their sign, so -37 becomes 37. Release is divided by 20 and
// the rest dropped: 39 gives 1, 260 gives 13, 2000 gives 100. Hold and mix are stored as they are.
INSTANTIATE_TEST_SUITE_P(Gate, GateControlToByte,
    ::testing::Values(GateRow{"Knob99", -100, 130, 100}, GateRow{"Knob99", -37, 130, 37},
                      GateRow{"Knob105", 55, 131, 55}, GateRow{"Knob106", 39, 132, 1},
                      GateRow{"Knob106", 2000, 132, 100}, GateRow{"Knob154", 100, 133, 100},
                      GateRow{"Knob103", -1, 134, 1}, GateRow{"Knob104", 100, 135, 100},
                      GateRow{"Knob126", 260, 136, 13}, GateRow{"Knob155", 64, 137, 64}));

TEST_F(EditorViewTest, GateOnBoxWritesBypassAndRefillsThePage)
{
    click(find<QRadioButton>("RadioButton9"));
    auto* onBox = find<QCheckBox>("cbGate");
    onBox->setChecked(true);
    EXPECT_EQ(presetByte(129), 0);
    EXPECT_EQ(circle("Circle1"), QColor::fromRgba(kColourBlockOn));
    onBox->setChecked(false);
    EXPECT_EQ(presetByte(129), 1);
    EXPECT_EQ(circle("Circle1"), QColor::fromRgba(kColourBlockBypassed));
    EXPECT_EQ(presetByte(128), 1);  // Index stays as read
}

TEST_F(EditorViewTest, ReleaseIsStoredInTwentyMillisecondSteps)
{
    click(find<QRadioButton>("RadioButton9"));
    knob("Knob106")->SetKvalue(39);
    EXPECT_EQ(presetByte(132), 1);
    // The refill reads the byte back, and 1 * 20 = 20, so the 19 ms dropped on storing do not
    // return.
    view->RefreshPage(1);
    EXPECT_FLOAT_EQ(knob("Knob106")->Kvalue(), 20);
}

TEST_F(EditorViewTest, GateLinkCopiesTheMovedColumnWithoutMixingTheOther)
{
    editImages([](LinkImages& im) {
        auto& g = im.Preset.Gate;
        // All eight values differ, so a byte left over from the wrong column, or copied the wrong
        // way, cannot pass unnoticed.
        g.TresholdL = 10, g.HoldL = 20, g.ReleaseL = 30, g.MixL = 40;
        g.TresholdR = 60, g.HoldR = 70, g.ReleaseR = 80, g.MixR = 90;
    });
    click(find<QRadioButton>("RadioButton9"));
    // Unlike cbGeneral, this box copies nothing when ticked; the columns stay different until a
    // gate knob moves.
    find<QCheckBox>("cbGateLink")->setChecked(true);
    EXPECT_EQ(presetByte(130), 10) << "ticking the link box alone writes nothing";

    // Moving one left knob copies the whole left column, not just hold: the right threshold goes
    // from 60 to 10, release from 80 to 30 and mix from 90 to 40.
    knob("Knob105")->SetKvalue(25);  // left hold

    const Byte left[] = {10, 25, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(presetByte(130 + i), left[i]) << "left byte " << 130 + i;
        EXPECT_EQ(presetByte(134 + i), left[i]) << "right byte " << 134 + i;
    }
    EXPECT_FLOAT_EQ(knob("Knob105")->Kvalue(), 25) << "the moved knob keeps its value";
    // The right-hand knobs must show the copied bytes too: threshold 10 reads as -10, and release
    // 30 as 30 * 20 = 600 ms.
    EXPECT_FLOAT_EQ(knob("Knob103")->Kvalue(), -10);
    EXPECT_FLOAT_EQ(knob("Knob126")->Kvalue(), 600);

    knob("Knob155")->SetKvalue(12);  // the right column leads just as well
    EXPECT_EQ(presetByte(133), 12);
    EXPECT_EQ(presetByte(137), 12);
}

// ---- fillers --------------------------------------------------------------

TEST_F(EditorViewTest, RefreshOfBothPagesWritesNoByteEvenFromOutOfRangeBytes)
{
    // Linked pages too: a filler must not set off the partner copies.
    find<QCheckBox>("cbGeneral")->setChecked(true);
    find<QCheckBox>("cbGateLink")->setChecked(true);
    editImages([](LinkImages& im) {
        // Gives every byte a varied value, the cast keeping the low eight bits: index 0 gives 195,
        // index 1 gives 196. The named fields are set after the loop because it would overwrite
        // them.
        for (std::size_t i = 0; i < 1024; ++i)
            im.Preset.bytes()[i] = static_cast<Byte>(0xC3 ^ (i * 7));
        im.Preset.General.InputLevel[0] = 255;   // +225 dB
        im.Preset.General.OutputLevel[1] = 0;    // -30 dB
        im.Preset.Gate.TresholdL = 200;          // -200 dB
        im.Preset.Gate.ReleaseR = 250;           // 5000 ms
        im.Preset.Gate.HoldL = 101;
        im.Preset.Gate.Bypass = 7;
    });
    // Taken after the edit and before the first refresh, so a difference at the end can only come
    // from the refreshes.
    const TPresetConfig before = preset();

    view->RefreshPage(0);
    EXPECT_EQ(fxPage(), "tabGeneral");
    EXPECT_FLOAT_EQ(knob("Knob122")->Kvalue(), 30) << "the knob clamps what it cannot show";
    // The label is worked out from the byte, 255 - 30 = 225, while the knob stops at its limit of
    // 30. Writing the knob's value back would turn 255 into 60.
    EXPECT_EQ(find<QLabel>("Label195")->text(), "225");
    view->RefreshPage(1);
    EXPECT_EQ(fxPage(), "tabGate");
    // Any Bypass other than 0 counts as off, and the 7 must survive the refill rather than become
    // 1.
    EXPECT_FALSE(find<QCheckBox>("cbGate")->isChecked());
    EXPECT_FLOAT_EQ(knob("Knob99")->Kvalue(), -100);
    EXPECT_FLOAT_EQ(knob("Knob126")->Kvalue(), 2000);
    view->RefreshPage(0);
    view->RefreshPage(255);

    EXPECT_TRUE(preset() == before);
    EXPECT_FALSE(state.UIUpdating.load()) << "fillers end with the guard clear";
}

TEST_F(EditorViewTest, FillersHoldTheGuardWhileTheyWriteControls)
{
    int changesSeen = 0;
    int changesUnguarded = 0;
    for (const char* name : {"Knob122", "Knob125", "Knob123", "Knob124", "Knob99", "Knob105", "Knob106", "Knob154",
                             "Knob103", "Knob104", "Knob126", "Knob155"}) {
        // The lambda runs inside the knob's own signal, so it reads the guard at the moment of the
        // change, not after the filler has finished.
        QObject::connect(knob(name), &KnobWidget::changed, [&] {
            ++changesSeen;
            if (!state.UIUpdating.load())
                ++changesUnguarded;
        });
    }
    editImages([](LinkImages& im) {
        im.Preset.General.InputLevel[1] = 45;
        im.Preset.Gate.MixR = 33;
        im.Preset.Gate.TresholdL = 20;
    });
    view->RefreshPage(0);
    view->RefreshPage(1);
    // Three edited bytes give knobs new values: 15 dB, mix 33 and threshold -20. This floor proves
    // that changes were raised at all, without which a count of zero unguarded ones would mean
    // nothing.
    EXPECT_GE(changesSeen, 3);
    EXPECT_EQ(changesUnguarded, 0);
}

// ---- RefreshPage, modified mark, chain ----------------------------------

TEST_F(EditorViewTest, ModifiedMarkFollowsTheStoredCopyAndTheSettings)
{
    const QColor modified = QColor::fromRgba(0xFF00BFFF);
    const QColor clean = QColor::fromRgba(0xFFE0E6EC);
    EXPECT_EQ(view->modifiedMarkColour(), clean);

    std::vector<QColor> signalled;
    QObject::connect(view.get(), &EditorView::modifiedMarkChanged, [&](const QColor& c) { signalled.push_back(c); });

    knob("Knob124")->SetKvalue(4);
    EXPECT_EQ(view->modifiedMarkColour(), modified);
    // The mark comes from comparing with the stored copy, so returning to byte 30 clears it. A
    // flag raised on every edit would stay set.
    knob("Knob124")->SetKvalue(0);  // back to the stored value
    EXPECT_EQ(view->modifiedMarkColour(), clean);
    // One signal per change of colour, and none for the colour the mark already had.
    EXPECT_EQ(signalled, (std::vector<QColor>{modified, clean}));

    editImages([](LinkImages& im) { im.Settings.MIDIChannel = 5; });
    // editImages does not touch the mark; a refresh works it out again, and 255 does so without
    // choosing a page.
    view->RefreshPage(255);
    EXPECT_EQ(view->modifiedMarkColour(), modified) << "settings not yet sent";
    editImages([](LinkImages& im) { im.SettingsSent = im.Settings; });
    view->RefreshPage(255);
    EXPECT_EQ(view->modifiedMarkColour(), clean);

    editImages([](LinkImages& im) { im.Settings.MIDIRemapArray[9] = 3; });  // travels by its own command
    view->RefreshPage(255);
    EXPECT_EQ(view->modifiedMarkColour(), clean);
}

TEST_F(EditorViewTest, RefreshPageRunsTheTempoHookAndLeavesThePageForNoPage)
{
    int tempoRefreshes = 0;
    view->setTempoRefresh([&] { ++tempoRefreshes; });
    // A knob move goes through the refresh path once, so the hook has already run before
    // RefreshPage is called directly.
    knob("Knob122")->SetKvalue(3);
    EXPECT_EQ(tempoRefreshes, 1);
    EXPECT_EQ(fxPage(), "tabGeneral");
    view->RefreshPage(255);
    view->RefreshPage(1);
    EXPECT_EQ(tempoRefreshes, 3);
    EXPECT_EQ(fxPage(), "tabGate");
    EXPECT_TRUE(find<QRadioButton>("RadioButton9")->isChecked());
    // 200 names no page, so like 255 it leaves the shown page alone.
    view->RefreshPage(200);
    EXPECT_EQ(fxPage(), "tabGate");
}

TEST_F(EditorViewTest, ChainButtonsChooseTheirPagesOnce)
{
    int irFills = 0;
    view->setPageFiller(2, [&] { ++irFills; });
    click(find<QRadioButton>("RadioButton10"));
    EXPECT_EQ(irFills, 1) << "ticking a button fills its page once";
    click(find<QRadioButton>("RadioButton10"));
    EXPECT_EQ(irFills, 1) << "the ticked button raises no change";

    // Set before the click because the delay button picks its page from this Index: 2 leads to
    // tabDelayQuad.
    editImages([](LinkImages& im) { im.Preset.Delay.Index = 2; });
    click(find<QRadioButton>("RadioButton14"));
    EXPECT_EQ(fxPage(), "tabDelayQuad");
    click(find<QRadioButton>("RadioButton13"));
    EXPECT_EQ(fxPage(), "tabMod");
    click(find<QRadioButton>("RadioButton15"));
    EXPECT_EQ(fxPage(), "tabReverb");
    click(find<QRadioButton>("RadioButton12"));
    EXPECT_EQ(fxPage(), "tabDynamic");
    click(find<QRadioButton>("RadioButton11"));
    EXPECT_EQ(fxPage(), "tabEQ");
    click(find<QRadioButton>("RadioButton4"));
    EXPECT_EQ(fxPage(), "tabGeneral");
}

struct TileRow {
    const char* tile;
    const char* circle;
    int bypassByte;
    // True where a toggle must also raise BlockFrameFlag.
    bool setsFlag;
};

void PrintTo(const TileRow& row, std::ostream* os)
{
    *os << row.tile;
}

class BypassTile : public EditorViewTest, public ::testing::WithParamInterface<TileRow> {};

TEST_P(BypassTile, TogglesItsBlockAndRecolours)
{
    const auto& row = GetParam();
    ASSERT_EQ(fxPage(), "tabGeneral");
    // Puts the block on, whatever the fixture's start value, so the first click must write 1. The
    // refresh that follows brings the circle into line with the byte.
    editImages([&](LinkImages& im) { im.Preset.bytes()[static_cast<std::size_t>(row.bypassByte)] = 0; });
    view->RefreshPage(255);
    ASSERT_EQ(circle(row.circle), QColor::fromRgba(kColourBlockOn));
    TPresetConfig expected = preset();

    click(find(row.tile));
    expected.bytes()[static_cast<std::size_t>(row.bypassByte)] = 1;
    EXPECT_TRUE(preset() == expected) << row.tile << " changes its Bypass byte only";
    EXPECT_EQ(circle(row.circle), QColor::fromRgba(kColourBlockBypassed));
    EXPECT_EQ(state.BlockFrameFlag.load(), row.setsFlag ? 1 : 0);
    EXPECT_EQ(fxPage(), "tabGeneral") << "a tile never chooses a page";
    EXPECT_TRUE(find<QRadioButton>("RadioButton4")->isChecked());

    // A second click must undo the first, which shows that the tile toggles rather than just
    // switching off.
    click(find(row.tile));
    EXPECT_EQ(presetByte(row.bypassByte), 0);
    EXPECT_EQ(circle(row.circle), QColor::fromRgba(kColourBlockOn));
}

// The Bypass bytes lie 64 apart, from 129 to 513, each the second byte of its block. Only the last
// three blocks raise the flag.
INSTANTIATE_TEST_SUITE_P(Chain, BypassTile,
    ::testing::Values(TileRow{"Layout80", "Circle1", 129, false}, TileRow{"Layout817", "Circle5", 193, false},
                      TileRow{"Layout816", "Circle4", 257, false}, TileRow{"Layout567", "Circle2", 321, false},
                      TileRow{"Layout81", "Circle6", 385, true}, TileRow{"Layout820", "Circle8", 449, true},
                      TileRow{"Layout821", "Circle9", 513, true}));

TEST_F(EditorViewTest, TileOfTheShownBlockRefillsItsPage)
{
    click(find<QRadioButton>("RadioButton9"));
    ASSERT_FALSE(find<QCheckBox>("cbGate")->isChecked());
    click(find("Layout80"));
    EXPECT_EQ(presetByte(129), 0);
    EXPECT_TRUE(find<QCheckBox>("cbGate")->isChecked()) << "the page's own on box follows";

    int delayFills = 0;
    view->setPageFiller(6, [&] { ++delayFills; });
    editImages([](LinkImages& im) { im.Preset.Delay.Index = 2; });
    view->RefreshPage(6);
    // Puts the quad page on show directly, so the tile has to recognise it as belonging to the
    // delay block.
    view->tabFX()->setCurrentWidget(view->page("tabDelayQuad"));
    // Drops the fills made while setting up, leaving only the one the tile click causes.
    delayFills = 0;
    click(find("Layout820"));
    EXPECT_EQ(delayFills, 1);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
}

TEST_F(EditorViewTest, TilesDoNothingWhileControlsAreBeingFilled)
{
    const TPresetConfig before = preset();
    // Raised by hand to stand for a fill in progress. The click is dropped, not held back: the
    // preset is still unchanged after the guard is cleared.
    state.UIUpdating.store(true);
    click(find("Layout821"));
    state.UIUpdating.store(false);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(state.BlockFrameFlag.load(), 0);
}

TEST_F(EditorViewTest, PresetHeaderTogglesListAndPresetView)
{
    auto* stack = view->pageStack();
    EXPECT_EQ(stack->currentWidget()->objectName(), "tabPreset");
    view->presetHeaderClick();
    EXPECT_EQ(stack->currentWidget()->objectName(), "tabPresetsList");
    view->presetHeaderClick();
    EXPECT_EQ(stack->currentWidget()->objectName(), "tabPreset");
    // The header is a plain toggle only between two views; from the settings it leads to the list.
    stack->setCurrentWidget(view->page("tabSettings"));
    view->presetHeaderClick();
    EXPECT_EQ(stack->currentWidget()->objectName(), "tabPresetsList");
}

TEST_F(EditorViewTest, EveryPageOfTheStacksExistsByName)
{
    for (const char* name : {"tabPreset", "tabPresetsList", "tabSettings", "tabGeneral", "tabGate", "tabEQ",
                             "tabDynamic", "tabMod", "tabDelay", "tabReverb", "tabDuo", "tabQuad", "tabSingle",
                             "tabDelayQuad", "tabIRSerial"})
        EXPECT_NE(view->page(name), nullptr) << name;
    // The first three names belong to the outer stack and the other twelve to this one, so the
    // counts also catch a page added to either without being named here.
    EXPECT_EQ(view->tabFX()->count(), 12);
    EXPECT_EQ(view->pageStack()->count(), 3);
    EXPECT_EQ(find<QWidget>("RecChain")->size(), QSize(160, 651));
    EXPECT_EQ(find<QLabel>("lbFW")->parentWidget()->objectName(), "RecChain");
    EXPECT_EQ(find<QLabel>("lbSW")->parentWidget()->objectName(), "RecChain");
}

}  // namespace
}  // namespace irr::editor
