// The reverb page: its byte logic, and every control driven through the real
// widgets down to the bytes of the Reverb block and the frame flag.

#include "editor/effects/EffectPageFixture.h"

#include "editor/effects/reverb/ReverbLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

namespace irr::editor {
namespace {

using namespace irr::editor::testing;

// ---- byte logic -----------------------------------------------------------

TEST(ReverbLogic, LevelsTruncateAndTheFlagSaysWhetherTheBlockWasOff)
{
    // Any non-zero Bypass counts as off, so 2 works as well as 1 here. The first call finds the
    // block off and returns 1 while it clears the byte; the second call finds 0 and returns 0.
    TPresetConfig p{};
    p.Reverb.Bypass = 2;
    // The float levels are cut, not rounded: 99.9 is stored as 99.
    EXPECT_EQ(applyReverbLevels(p, {.dry = 99.9F, .wet = 0, .reverb = 100}), 1);
    EXPECT_EQ(p.Reverb.Dry, 99);
    EXPECT_EQ(p.Reverb.Wet, 0);
    EXPECT_EQ(p.Reverb.Reverb, 100);
    EXPECT_EQ(p.Reverb.Bypass, 0);
    EXPECT_EQ(p.Reverb.Index, 1);
    EXPECT_EQ(applyReverbLevels(p, {}), 0);
}

TEST(ReverbLogic, TypeAndTailsKeepBytesThatNoItemNames)
{
    TPresetConfig p{};
    // Both start values lie outside what the controls offer (types 0 to 23, tails 0 to 1), so a
    // stray write would show.
    p.Reverb.Mode = 40;
    p.Reverb.Tails = 9;
    applyReverbType(p, -1, -1);
    EXPECT_EQ(p.Reverb.Mode, 40);
    EXPECT_EQ(p.Reverb.Tails, 9) << "a popup without an item must not store 255";
    // 24 and 2 are the first values past the last item of each control. They must be refused just
    // like -1, and the two bytes are checked separately from each other.
    applyReverbType(p, 24, 2);
    EXPECT_EQ(p.Reverb.Mode, 40);
    EXPECT_EQ(p.Reverb.Tails, 9);
    applyReverbTails(p, -1);
    EXPECT_EQ(p.Reverb.Tails, 9);
    applyReverbType(p, 23, 1);
    EXPECT_EQ(p.Reverb.Mode, 23);
    EXPECT_EQ(p.Reverb.Tails, 1);
}

TEST(ReverbLogic, LevelKnobOnlyForTypesThatHaveALevel)
{
    // Types 0 to 16 have the level knob and 17 to 23 do not. 255 is what -1 becomes in a byte, and
    // it counts as having no level.
    EXPECT_TRUE(reverbLevelShown(0));
    EXPECT_TRUE(reverbLevelShown(16));
    EXPECT_FALSE(reverbLevelShown(17));
    EXPECT_FALSE(reverbLevelShown(23));
    EXPECT_FALSE(reverbLevelShown(255));
    // These names pin the boundary: if an entry were inserted into the table, 16 and 17 would no
    // longer be the last type with a level and the first without.
    EXPECT_EQ(kReverbTypeNames[16], "STADIUM");
    EXPECT_EQ(kReverbTypeNames[17], "SPRING SHORT");
    EXPECT_EQ(reverbTypeRow(24), -1);
    EXPECT_EQ(reverbTailsItem(2), -1);
}

// ---- the page ---------------------------------------------------------------

void prepareReverb(TPresetConfig& p)
{
    // Index starts at 6 and Bypass at 1 so that a handler's writes of 1 and 0 both show up as
    // changes. The seven Param bytes get distinct values, 200 to 206, so a swapped or overwritten
    // one can be told apart.
    auto& r = p.Reverb;
    r.Index = 6;
    r.Bypass = 1;
    r.Mode = 5, r.Tails = 0, r.Dry = 90, r.Wet = 40, r.Reverb = 55;
    for (int i = 0; i < 7; ++i)
        r.Param[i] = static_cast<Byte>(200 + i);
}

class ReverbPageTest : public EffectPageTest {
protected:
    void SetUp() override
    {
        startView(prepareReverb);
        click(find<QRadioButton>("RadioButton15"));
        // This comes after the page is opened, because whatever the start or the click stored in
        // the flag must not be taken for a handler's write.
        state.BlockFrameFlag.store(7);  // neither 0 nor 1: shows whether a handler wrote it
    }
    QListWidget* list() { return find<QListWidget>("lbReverb"); }
    QComboBox* tails() { return find<QComboBox>("PopupBox7"); }
    // isHidden() reports the widget's own hidden state, so the answer does not depend on whether
    // the surrounding window is shown.
    bool levelShown() { return !find("Layout218")->isHidden(); }
};

// One knob move and its result: byteIndex is the offset in the whole preset, where this block has
// Index at 512, Bypass 513, Mode 514, Tails 515, Dry 516, Wet 517, Reverb 518 and the Param bytes
// from 519.
struct ReverbKnobRow {
    const char* knob;
    float value;
    int byteIndex;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the row type; without it a failing case would be printed as raw bytes.
void PrintTo(const ReverbKnobRow& row, std::ostream* os)
{
    *os << row.knob << " at " << row.value;
}

class ReverbKnobToByte : public ReverbPageTest, public ::testing::WithParamInterface<ReverbKnobRow> {};

TEST_P(ReverbKnobToByte, WritesItsByteAndSwitchesTheBlockOn)
{
    const auto& row = GetParam();
    ASSERT_EQ(fxPage(), "tabReverb");
    // The box shows the opposite of the byte: Bypass 1 leaves it unchecked.
    ASSERT_FALSE(find<QCheckBox>("cbReverbBypass")->isChecked());
    const TPresetConfig before = preset();

    knob(row.knob)->SetKvalue(row.value);

    // Besides its own byte a knob move writes Index (6 to 1) and Bypass (1 to 0); every other
    // preset byte must stay.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{row.byteIndex, row.expected}, {512, 1}, {513, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_TRUE(find<QCheckBox>("cbReverbBypass")->isChecked());
    EXPECT_EQ(circle("Circle9"), QColor::fromRgba(0xFF00BFFF));
}

// The dry knob is driven to both ends of its range; the other two need only show that they reach
// their own byte.
INSTANTIATE_TEST_SUITE_P(Reverb, ReverbKnobToByte,
    ::testing::Values(ReverbKnobRow{"Knob133", 0, 516, 0}, ReverbKnobRow{"Knob133", 100, 516, 100},
                      ReverbKnobRow{"Knob134", 77, 517, 77}, ReverbKnobRow{"Knob39", 1, 518, 1}));

TEST_F(ReverbPageTest, FillerShowsTheBlock)
{
    EXPECT_EQ(list()->currentRow(), 5);
    EXPECT_EQ(tails()->currentText(), "OFF");
    EXPECT_FLOAT_EQ(knob("Knob133")->Kvalue(), 90);
    EXPECT_FLOAT_EQ(knob("Knob134")->Kvalue(), 40);
    EXPECT_FLOAT_EQ(knob("Knob39")->Kvalue(), 55);
    EXPECT_TRUE(levelShown());
    EXPECT_EQ(list()->count(), 24);
}

TEST_F(ReverbPageTest, SecondMoveStoresFlagZero)
{
    // The first move finds the block bypassed and switches it on, which gives flag 1. The second
    // finds it already on and must store 0, not leave the old 1.
    knob("Knob133")->SetKvalue(10);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    knob("Knob133")->SetKvalue(11);
    EXPECT_EQ(state.BlockFrameFlag.load(), 0);
}

TEST_F(ReverbPageTest, TypeChoiceWritesModeAndTailsAndShowsOrHidesTheLevel)
{
    const TPresetConfig before = preset();
    list()->setCurrentRow(17);  // SPRING SHORT
    // The list may also name a byte that keeps its value: Tails is 0 before and after.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{514, 17}, {515, 0}, {512, 1}, {513, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_FALSE(levelShown());
    EXPECT_TRUE(find<QCheckBox>("cbReverbBypass")->isChecked());

    list()->setCurrentRow(16);  // STADIUM
    EXPECT_EQ(presetByte(514), 16);
    EXPECT_TRUE(levelShown());
}

TEST_F(ReverbPageTest, TailsChoiceKeepsTheType)
{
    const TPresetConfig before = preset();
    tails()->setCurrentIndex(1);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{515, 1}, {512, 1}, {513, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(list()->currentRow(), 5);
}

TEST_F(ReverbPageTest, OnBoxWritesBypassAndSetsTheFlag)
{
    const TPresetConfig before = preset();
    find<QCheckBox>("cbReverbBypass")->setChecked(true);
    // Unlike the knobs, the box leaves Index at 6.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{513, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    // The flag is reset so that the second 1 is known to come from unchecking the box; switching
    // off stores 1 as well.
    state.BlockFrameFlag.store(7);
    find<QCheckBox>("cbReverbBypass")->setChecked(false);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(circle("Circle9"), QColor::fromRgba(0xFF859094));
}

TEST_F(ReverbPageTest, HandlersIgnoreChangesWhileControlsAreFilled)
{
    const TPresetConfig before = preset();
    // UIUpdating is the guard that refreshes rely on: while it is set, a handler must write
    // neither a preset byte nor the flag.
    state.UIUpdating.store(true);
    knob("Knob39")->SetKvalue(3);
    list()->setCurrentRow(2);
    tails()->setCurrentIndex(1);
    find<QCheckBox>("cbReverbBypass")->setChecked(true);
    state.UIUpdating.store(false);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

TEST_F(ReverbPageTest, RefreshWritesNoByteEvenFromOutOfRangeBytes)
{
    // Counts knob signals that arrive with the guard down; each would be a refresh taken for a
    // user's move.
    int changesUnguarded = 0;
    for (auto* k : view->page("tabReverb")->findChildren<KnobWidget*>())
        QObject::connect(k, &KnobWidget::changed, [&] { changesUnguarded += state.UIUpdating.load() ? 0 : 1; });
    editImages([](LinkImages& im) {
        auto& r = im.Preset.Reverb;
        r.Bypass = 0;
        r.Mode = 30, r.Tails = 4, r.Dry = 255, r.Wet = 101, r.Reverb = 200;
    });
    const TPresetConfig before = preset();

    // The second call starts from controls that are already clamped, the third passes a number
    // that is none of the pages; none of them may write the clamped values back.
    view->RefreshPage(7);
    view->RefreshPage(7);
    view->RefreshPage(255);

    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(changesUnguarded, 0);
    EXPECT_FALSE(state.UIUpdating.load());
    EXPECT_FLOAT_EQ(knob("Knob133")->Kvalue(), 100) << "the knob clamps what it cannot show";
    EXPECT_EQ(list()->currentRow(), -1);
    EXPECT_EQ(tails()->currentIndex(), -1);
    // Mode 30 is no known type, so it has no level knob either.
    EXPECT_FALSE(levelShown());

    // Choosing a type keeps the tails byte that the popup cannot show.
    list()->setCurrentRow(3);
    EXPECT_EQ(presetByte(514), 3);
    EXPECT_EQ(presetByte(515), 4);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(presetByte(519 + i), 200 + i) << "Param" << i + 1 << " keeps what the unit sent";
}

TEST_F(ReverbPageTest, ChainTileOfTheShownPageRefillsTheOnBox)
{
    // The tile clears Bypass from outside the page's own controls, so the check box follows only
    // if the shown page is filled again.
    click(find("Layout821"));
    EXPECT_EQ(presetByte(513), 0);
    EXPECT_TRUE(find<QCheckBox>("cbReverbBypass")->isChecked());
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
}

}  // namespace
}  // namespace irr::editor
