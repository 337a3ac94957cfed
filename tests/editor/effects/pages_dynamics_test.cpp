// The compressor page: its byte logic, and every control driven through the
// real widgets down to the bytes of the Dyn block.

#include "editor/effects/EffectPageFixture.h"

#include "editor/effects/dynamics/DynamicsLogic.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace irr::editor {
namespace {

using namespace irr::editor::testing;

// ---- byte logic -----------------------------------------------------------

TEST(DynamicsLogic, ColumnValuesBecomeBytesByTruncation)
{
    // Threshold and decay carry fractions, so 99.9 has to give 99 and 7.5 has to give 7. The
    // output is stored with an offset of 30, so -30 dB becomes byte 0.
    const DynColumnValues v{.thresholdDb = 99.9F, .attackMs = 0, .release = 100, .ratio = 20, .decayMs = 7.5F,
                            .soft = true, .outputDb = -30, .mix = 55};
    const DynColumnBytes b = dynBytesFromValues(v);
    EXPECT_EQ(b, (DynColumnBytes{99, 0, 100, 20, 7, 1, 0, 55}));
    // Fields left out of the initialiser keep their defaults, so only the named field matters
    // here: 30 dB + 30 gives 60.
    EXPECT_EQ(dynBytesFromValues({.outputDb = 30}).output, 60);
    // The offset is added before the cut: -0.5 + 30 = 29.5, which gives 29. Cutting first would
    // turn -0.5 into 0 and store 30.
    EXPECT_EQ(dynBytesFromValues({.outputDb = -0.5F}).output, 29) << "dB + 30 truncated toward zero";
    EXPECT_EQ(dynBytesFromValues({.soft = false}).mode, 0);
}

TEST(DynamicsLogic, BytesBecomeControlValuesAndLabels)
{
    // The bytes come in block order: threshold, attack, release, ratio, decay, mode, output, mix.
    // Mode is 9 rather than 1, to show that the test is for non-zero.
    const DynColumnValues v = dynValuesFromBytes({40, 10, 25, 4, 50, 9, 0, 100});
    EXPECT_FLOAT_EQ(v.thresholdDb, 40);
    EXPECT_FLOAT_EQ(v.release, 25);
    EXPECT_FLOAT_EQ(v.ratio, 4);
    EXPECT_TRUE(v.soft) << "any non-zero mode byte is soft";
    EXPECT_FLOAT_EQ(v.outputDb, -30);
    // The release label is the byte times 20, so 100 reads 2000 and 255 reads 5100. The output
    // label is the byte minus 30. Neither is limited to the range of its knob, so a byte of 255
    // still reads 225.
    EXPECT_EQ(dynReleaseLabelMs(100), 2000);
    EXPECT_EQ(dynReleaseLabelMs(255), 5100);
    EXPECT_EQ(dynOutputLabelDb(60), 30);
    EXPECT_EQ(dynOutputLabelDb(255), 225);
}

TEST(DynamicsLogic, ColumnEditTouchesIndexBypassAndItsColumnOnly)
{
    // The pattern gives neighbouring bytes different values, so a write to a wrong offset shows.
    // Over the block's offsets 320 to 337 it yields values from 0xE0 up, so each small number
    // expected below is a real change.
    TPresetConfig p{};
    for (std::size_t i = 0; i < p.bytes().size(); ++i)
        p.bytes()[i] = static_cast<Byte>(0xA5 ^ i);
    const TPresetConfig before = p;
    const DynColumnValues v{30, 1, 2, 3, 4, false, 5, 6};

    // An unlinked edit of the right column writes Index, Bypass and offsets 330 to 337. The left
    // column at 322 to 329 has to keep its pattern. Output 5 dB is stored as 35.
    applyDynColumnEdit(p, DynSide::right, v, false);
    EXPECT_TRUE(onlyBytesChanged(before, p, {{320, 1}, {321, 0}, {330, 30}, {331, 1}, {332, 2}, {333, 3},
                                             {334, 4}, {335, 0}, {336, 35}, {337, 6}}));

    // The preset is put back first, so that the bytes written by the right-column edit can't hide
    // a failure of the linked one. The linked left edit must write the same eight values to both
    // columns.
    p = before;
    applyDynColumnEdit(p, DynSide::left, v, true);
    EXPECT_TRUE(onlyBytesChanged(before, p, {{320, 1}, {321, 0}, {322, 30}, {323, 1}, {324, 2}, {325, 3},
                                             {326, 4}, {327, 0}, {328, 35}, {329, 6}, {330, 30}, {331, 1},
                                             {332, 2}, {333, 3}, {334, 4}, {335, 0}, {336, 35}, {337, 6}}));
}

// ---- the page ---------------------------------------------------------------

// In-range column bytes that the controls show exactly, so a move rewrites
// the column without changing any byte but the moved one.
void prepareDyn(TPresetConfig& p)
{
    // Index is 5 and Bypass is 1, so an edit that sets them to 1 and 0 is visible in both bytes.
    // The two rows differ in every field, which makes a copy from one to the other show. Output
    // bytes 30 and 24 stand for 0 dB and -6 dB.
    auto& d = p.Dyn;
    d.Index = 5;
    d.Bypass = 1;
    d.TresholdL = 40, d.AttackL = 10, d.ReleaseL = 25, d.RatioL = 4, d.DecayL = 50, d.ModeL = 0, d.OutputL = 30,
    d.MixL = 100;
    d.TresholdR = 60, d.AttackR = 20, d.ReleaseR = 50, d.RatioR = 8, d.DecayR = 70, d.ModeR = 1, d.OutputR = 24,
    d.MixR = 80;
}

class DynamicsPageTest : public EffectPageTest {
protected:
    void SetUp() override
    {
        // The view has to exist before the button can be looked up in it. The click then brings up
        // the compressor page, whose controls show the prepared bytes.
        startView(prepareDyn);
        click(find<QRadioButton>("RadioButton12"));
    }
};

// One control, the value to give it and the byte it must produce. The byte index counts from the
// start of the preset: Index is 320, Bypass 321, the left row 322 to 329 and the right row 330 to
// 337. A null label means that no text is checked for the row.
struct DynRow {
    const char* control;
    float value;  // for a mode box: non-zero ticks it
    int byteIndex;
    int expected;
    const char* label = nullptr;
    const char* labelText = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row, so it
// has to stay in the namespace of DynRow.
void PrintTo(const DynRow& row, std::ostream* os)
{
    *os << row.control << " at " << row.value;
}

class DynamicsControlToByte : public DynamicsPageTest, public ::testing::WithParamInterface<DynRow> {};

TEST_P(DynamicsControlToByte, WritesItsByteAndSwitchesTheBlockOn)
{
    const auto& row = GetParam();
    ASSERT_EQ(fxPage(), "tabDynamic");
    // The block must start bypassed. Otherwise the ticked box at the end would not prove that the
    // edit switched it on.
    ASSERT_FALSE(find<QCheckBox>("cbComp")->isChecked());
    const TPresetConfig before = preset();

    // The lookup asks for a check box of that name, so it gives null for a knob's name and the row
    // falls through to the knob branch.
    if (auto* box = view->findChild<QCheckBox*>(QString::fromLatin1(row.control)))
        box->setChecked(row.value != 0);
    else
        knob(row.control)->SetKvalue(row.value);

    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{row.byteIndex, row.expected}, {320, 1}, {321, 0}}));
    // The test never touches this box. It can only be ticked because the edit cleared Bypass and
    // the page followed.
    EXPECT_TRUE(find<QCheckBox>("cbComp")->isChecked());
    EXPECT_EQ(circle("Circle2"), QColor::fromRgba(0xFF00BFFF));
    if (row.label != nullptr) {
        EXPECT_EQ(find<QLabel>(row.label)->text(), QString::fromLatin1(row.labelText));
    }
}

// Each value differs from the one set in prepareDyn, because a control set to the value it already
// has raises no change and writes nothing. Knob145 at 100 and Knob3 at 1 also check the release
// text at 20 per step.
INSTANTIATE_TEST_SUITE_P(Dynamics, DynamicsControlToByte,
    ::testing::Values(DynRow{"Knob141", 73, 322, 73}, DynRow{"Knob144", 100, 323, 100},
                      DynRow{"Knob145", 100, 324, 100, "Label66", "2000"}, DynRow{"Knob146", 20, 325, 20},
                      DynRow{"Knob146", 1, 325, 1}, DynRow{"Knob147", 0, 326, 0}, DynRow{"cbCompL", 1, 327, 1},
                      DynRow{"PanKnob1", -30, 328, 0, "Label68", "-30"}, DynRow{"Knob139", 57, 329, 57},
                      DynRow{"Knob1", 0, 330, 0}, DynRow{"Knob2", 33, 331, 33},
                      DynRow{"Knob3", 1, 332, 1, "Label67", "20"}, DynRow{"Knob4", 13, 333, 13},
                      DynRow{"Knob5", 100, 334, 100}, DynRow{"cbCompR", 0, 335, 0},
                      DynRow{"PanKnob2", 30, 336, 60, "Label69", "30"}, DynRow{"Knob138", 1, 337, 1}));

TEST_F(DynamicsPageTest, FillerShowsTheBytesWithTheirLabels)
{
    // The release knob shows the raw byte 25, while its label shows 25 * 20 = 500. The right
    // output byte 24 appears as -6 on both knob and label.
    EXPECT_FLOAT_EQ(knob("Knob145")->Kvalue(), 25);
    EXPECT_EQ(find<QLabel>("Label66")->text(), "500");
    EXPECT_EQ(find<QLabel>("Label68")->text(), "0");
    EXPECT_EQ(find<QLabel>("Label69")->text(), "-6");
    EXPECT_FLOAT_EQ(knob("PanKnob2")->Kvalue(), -6);
    EXPECT_FALSE(find<QCheckBox>("cbCompL")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("cbCompR")->isChecked());
    EXPECT_FLOAT_EQ(knob("Knob4")->Kvalue(), 8);
    EXPECT_FLOAT_EQ(knob("Knob138")->Kvalue(), 80);
}

TEST_F(DynamicsPageTest, LinkedMoveOverwritesTheOtherRowWithoutItsHandler)
{
    int leftChanges = 0;
    int leftChangesUnguarded = 0;
    // Each change of a left knob is counted, and counted again if the guard was clear at that
    // moment. A guarded change moves the knob without its handler writing, which is how the copy
    // must arrive.
    for (const char* name : {"Knob141", "Knob144", "Knob145", "Knob146", "Knob147", "PanKnob1", "Knob139"})
        QObject::connect(knob(name), &KnobWidget::changed, [&] {
            ++leftChanges;
            if (!state.UIUpdating.load())
                ++leftChangesUnguarded;
        });

    find<QCheckBox>("cbCompLink")->setChecked(true);
    const TPresetConfig before = preset();
    EXPECT_TRUE(preset() == before) << "ticking the link box alone writes nothing";

    knob("Knob4")->SetKvalue(8);  // already there: no change event, nothing written
    EXPECT_TRUE(preset() == before);

    knob("Knob4")->SetKvalue(9);
    // Only the ratio changes in the right row, from 8 to 9. The left row then takes all eight
    // right values: 60, 20, 50, 9, 70, 1, 24 and 80. The left label follows with 50 * 20 = 1000.
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{320, 1}, {321, 0}, {333, 9}, {322, 60}, {323, 20}, {324, 50}, {325, 9}, {326, 70},
                                  {327, 1}, {328, 24}, {329, 80}}));
    EXPECT_FLOAT_EQ(knob("Knob146")->Kvalue(), 9);
    EXPECT_FLOAT_EQ(knob("Knob141")->Kvalue(), 60);
    EXPECT_TRUE(find<QCheckBox>("cbCompL")->isChecked());
    EXPECT_EQ(find<QLabel>("Label66")->text(), "1000");
    EXPECT_EQ(find<QLabel>("Label68")->text(), "-6");
    // Without this check the next one would also pass if the left knobs had not moved at all.
    EXPECT_GT(leftChanges, 0);
    EXPECT_EQ(leftChangesUnguarded, 0) << "the copy must not run the left row's handler";

    // The mode box of the led row is copied too, and the left row leads just as well.
    find<QCheckBox>("cbCompL")->setChecked(false);
    EXPECT_EQ(presetByte(327), 0);
    EXPECT_EQ(presetByte(335), 0);
    EXPECT_FALSE(find<QCheckBox>("cbCompR")->isChecked());
}

TEST_F(DynamicsPageTest, OnBoxWritesBypassOnlyAndRefillsThePage)
{
    auto* onBox = find<QCheckBox>("cbComp");
    const TPresetConfig before = preset();
    onBox->setChecked(true);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{321, 0}})) << "Index is not touched";
    EXPECT_EQ(circle("Circle2"), QColor::fromRgba(0xFF00BFFF));
    // Unticking must store exactly 1, the prepared Bypass value, or the comparison with the first
    // snapshot fails.
    onBox->setChecked(false);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(circle("Circle2"), QColor::fromRgba(0xFF859094));
    EXPECT_EQ(fxPage(), "tabDynamic");
}

TEST_F(DynamicsPageTest, HandlersIgnoreChangesWhileControlsAreFilled)
{
    const TPresetConfig before = preset();
    // Each of the three changes below would alter a byte if its handler ran. The controls do move
    // and raise their events, so it is the guard alone that keeps the preset as it was.
    state.UIUpdating.store(true);
    knob("Knob141")->SetKvalue(5);
    find<QCheckBox>("cbCompR")->setChecked(false);
    find<QCheckBox>("cbComp")->setChecked(true);
    state.UIUpdating.store(false);
    EXPECT_TRUE(preset() == before);
}

TEST_F(DynamicsPageTest, RefreshWritesNoByteEvenFromOutOfRangeBytes)
{
    find<QCheckBox>("cbCompLink")->setChecked(true);  // a filler must not set off the copy
    int changesUnguarded = 0;
    for (auto* k : view->page("tabDynamic")->findChildren<KnobWidget*>())
        QObject::connect(k, &KnobWidget::changed, [&] { changesUnguarded += state.UIUpdating.load() ? 0 : 1; });
    editImages([](LinkImages& im) {
        auto& d = im.Preset.Dyn;
        // A Bypass of 9 counts as bypassed just as 1 does, so the on box has to stay clear.
        d.Bypass = 9;
        d.TresholdL = 250, d.AttackL = 101, d.ReleaseL = 200, d.RatioL = 0, d.DecayL = 255, d.ModeL = 7;
        d.OutputL = 255, d.MixL = 180;
        // Both ratios lie just outside the knob's range of 1 to 20: 0 on the left has to show as
        // 1, and 21 on the right as 20.
        d.RatioR = 21, d.OutputR = 61;
    });
    const TPresetConfig before = preset();

    view->RefreshPage(4);
    // The second refresh meets controls that already hold clamped values, which differ from the
    // bytes. It must not write those values back either.
    view->RefreshPage(4);
    view->RefreshPage(255);

    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(changesUnguarded, 0);
    EXPECT_FALSE(state.UIUpdating.load()) << "the filler ends with the guard clear";
    EXPECT_FALSE(find<QCheckBox>("cbComp")->isChecked());
    EXPECT_FLOAT_EQ(knob("Knob146")->Kvalue(), 1) << "the knob clamps what it cannot show";
    EXPECT_FLOAT_EQ(knob("Knob4")->Kvalue(), 20);
    EXPECT_FLOAT_EQ(knob("Knob145")->Kvalue(), 100);
    EXPECT_EQ(find<QLabel>("Label66")->text(), "4000") << "the label shows the byte as read";
    EXPECT_EQ(find<QLabel>("Label68")->text(), "225");
    EXPECT_EQ(find<QLabel>("Label69")->text(), "31");
    EXPECT_TRUE(find<QCheckBox>("cbCompL")->isChecked());
}

TEST_F(DynamicsPageTest, ChainTileOfTheShownPageRefillsTheOnBox)
{
    ASSERT_FALSE(find<QCheckBox>("cbComp")->isChecked());
    // The tile clears Bypass from outside the page, so the on box is right only if the page is
    // filled again afterwards.
    click(find("Layout567"));
    EXPECT_EQ(presetByte(321), 0);
    EXPECT_TRUE(find<QCheckBox>("cbComp")->isChecked());
}

}  // namespace
}  // namespace irr::editor
