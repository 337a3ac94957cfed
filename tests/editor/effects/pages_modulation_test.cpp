// The modulation page: its byte logic, and every control driven through the
// real widgets down to the bytes of the Modu block and the frame flag.

#include "editor/effects/EffectPageFixture.h"

#include "editor/effects/modulation/ModulationLogic.h"
#include "editor/effects/modulation/ModulationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace irr::editor {
namespace {

using namespace irr::editor::testing;

// ---- byte logic -----------------------------------------------------------

TEST(ModulationLogic, RateKnobBecomesHundredthsOfAHertz)
{
    struct Case {
        float hz;
        int word;
    };
    // 0.29F and 0.57F lie just below their decimal values, so cutting the exact product with 100
    // would give 28 and 56 where 29 and 57 are required. The word has 16 bits, so -1 stops at 0
    // and 1e9 at 65535.
    for (const Case& c : {Case{1.23F, 123}, Case{0.01F, 1}, Case{24.0F, 2400}, Case{0.0F, 0}, Case{0.4F, 40},
                          Case{0.29F, 29}, Case{0.57F, 57}, Case{2.994F, 299}, Case{-1.0F, 0}, Case{1e9F, 65535}})
        EXPECT_EQ(rateToWord(c.hz), c.word) << c.hz;
    EXPECT_FLOAT_EQ(rateFromWord(140), 1.4F);
    // Feedback is stored with 100 added: -100 becomes 0, 70 becomes 170, and byte 30 reads back as
    // -70.
    EXPECT_EQ(feedbackToByte(-100), 0);
    EXPECT_EQ(feedbackToByte(70), 170);
    EXPECT_EQ(feedbackFromByte(30), -70);
}

TEST(ModulationLogic, SyncNamesKeepTheirBlanksAndEndAtTheList)
{
    EXPECT_EQ(syncName(0), "MANUAL");
    // The blanks inside the names are part of the text, two here and three in the last entry, 21.
    // From 22 on the result is empty.
    EXPECT_EQ(syncName(7), "1:16  TRI");
    EXPECT_EQ(syncName(21), "1   dot");
    EXPECT_EQ(syncName(22), "");
    EXPECT_EQ(syncName(255), "");
}

TEST(ModulationLogic, KnobEditKeepsAModeByteThatNoPopupItemShows)
{
    TPresetConfig p{};
    p.Modu.ChMode = 50;
    p.Modu.TrMode = 7;
    ModKnobValues v;
    // QComboBox reports -1 as its current index when no item is chosen. In an edit it therefore
    // means that the stored mode stays.
    v.chMode = -1;
    v.trMode = -1;
    applyModKnobEdit(p, v);
    EXPECT_EQ(p.Modu.ChMode, 50) << "a popup without an item must not store 255";
    EXPECT_EQ(p.Modu.TrMode, 7);
    v.chMode = 10;
    v.trMode = 6;
    applyModKnobEdit(p, v);
    EXPECT_EQ(p.Modu.ChMode, 10);
    EXPECT_EQ(p.Modu.TrMode, 6);
}

TEST(ModulationLogic, FlagSaysWhetherTheEditSwitchesTheBlockOn)
{
    TPresetConfig p{};
    p.Modu.Bypass = 3;
    // The result is 1 when the edit took Bypass from a nonzero value to 0, and 0 when the block
    // was on already. The page tests below find this value in BlockFrameFlag.
    EXPECT_EQ(applyModKnobEdit(p, {}), 1);
    EXPECT_EQ(p.Modu.Bypass, 0);
    EXPECT_EQ(applyModKnobEdit(p, {}), 0);
}

TEST(ModulationLogic, ChorusPresetRowsAndTheirEnds)
{
    TPresetConfig p{};
    // Item 0 is MANUAL and has no row. The last chorus preset is 11 and the last tremolo preset 5,
    // so 12 and 6 are the first past the end. A refused item must leave the image untouched.
    EXPECT_FALSE(applyChorusPreset(p, 0));
    EXPECT_FALSE(applyChorusPreset(p, 12));
    EXPECT_FALSE(applyChorusPreset(p, -1));
    EXPECT_TRUE(p == TPresetConfig{});
    EXPECT_FALSE(applyTremoloPreset(p, 0));
    EXPECT_FALSE(applyTremoloPreset(p, 6));
    EXPECT_TRUE(p == TPresetConfig{});

    // Rows by the bytes they leave: depth, rate, delay, feedback, LFO, mode, low cut, dry, wet.
    struct Row {
        int item;
        std::array<int, 9> bytes;
    };
    // The rate column is in hundredths of a hertz, so 198 is 1.98 Hz. Feedback has 100 added, so
    // 100 means none and 30 means -70.
    for (const Row& r : {Row{1, {50, 50, 50, 100, 2, 0, 2, 100, 70}}, Row{4, {30, 50, 17, 100, 2, 2, 3, 100, 70}},
                         Row{8, {20, 198, 15, 100, 5, 5, 1, 100, 70}}, Row{10, {50, 25, 3, 30, 2, 0, 0, 70, 70}},
                         Row{11, {10, 140, 0, 100, 5, 3, 0, 0, 90}}}) {
        // A division is put in before each row, so the 0 expected afterwards proves that the
        // preset sets the sync back to MANUAL.
        p.Modu.ChSync = 9;
        ASSERT_TRUE(applyChorusPreset(p, r.item));
        const auto& m = p.Modu;
        const std::array<int, 9> got{m.ChDepth, m.ChRate, m.ChDelay, m.ChFBack, m.ChLFO, m.ChMode, m.ChHP, m.ChDry, m.ChWet};
        EXPECT_EQ(got, r.bytes) << kChorusPresetNames[static_cast<std::size_t>(r.item)];
        EXPECT_EQ(m.ChSync, 0);
        EXPECT_EQ(m.Index, 1);
    }
}

// ---- the page ---------------------------------------------------------------

void prepareModu(TPresetConfig& p)
{
    auto& m = p.Modu;
    // Different from the 1 that knob moves, mode choices and chorus presets store, so their write
    // shows at byte 384, and so does an LFO button that leaves it alone.
    m.Index = 4;
    m.Bypass = 1;
    // In the units of the knobs, rate 123 is 1.23 Hz and feedback 130 is 30.
    m.ChOnOff = 0, m.ChDepth = 40, m.ChRate = 123, m.ChDelay = 20, m.ChFBack = 130, m.ChLFO = 1, m.ChMode = 3;
    m.ChSync = 5, m.ChHP = 10, m.ChDry = 90, m.ChWet = 60;
    m.TrOnOff = 1, m.TrMode = 2, m.TrLFO = 4, m.TrSync = 8, m.TrRate = 250, m.TrDepth = 70, m.TrDry = 50;
    m.TrWet = 45;
}

// Opens the modulation page on the bytes of prepareModu and gives the tests their lookups. The
// block starts at byte 384 with Index, followed by Bypass at 385. The two rates, at 388 for the
// chorus and 402 for the tremolo, take two bytes each with the low byte first.
class ModulationPageTest : public EffectPageTest {
protected:
    void SetUp() override
    {
        startView(prepareModu);
        click(find<QRadioButton>("RadioButton13"));
        state.BlockFrameFlag.store(7);  // neither 0 nor 1: shows whether a handler wrote it
    }
    QComboBox* combo(const char* name) { return find<QComboBox>(name); }
    // Reads the colour from the fillColor property and not from pixels. QColor::name() leaves out
    // the alpha value, so the expected colours go through name() as well.
    QString colourOf(const char* lfoPath) { return find<QWidget>(lfoPath)->property("fillColor").value<QColor>().name(); }
};

// One knob move and the bytes it must leave. Rows for a rate knob list three bytes: the two of the
// rate and the sync byte, which goes to 0.
struct ModKnobRow {
    const char* knob;
    float value;
    std::vector<std::pair<int, int>> bytes;  // besides Index := 1 and Bypass := 0
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row would be printed as raw bytes.
void PrintTo(const ModKnobRow& row, std::ostream* os)
{
    *os << row.knob << " at " << row.value;
}

// Joins the page fixture with the parameter interface, so SetUp opens a fresh page for each row.
class ModulationKnobToByte : public ModulationPageTest, public ::testing::WithParamInterface<ModKnobRow> {};

TEST_P(ModulationKnobToByte, WritesItsBytesAndSwitchesTheBlockOn)
{
    const auto& row = GetParam();
    // The row proves something only if the right page is up and the block is still off, so both
    // are checked before the knob moves.
    ASSERT_EQ(fxPage(), "tabMod");
    ASSERT_FALSE(find<QCheckBox>("cbMod")->isChecked());
    const TPresetConfig before = preset();

    knob(row.knob)->SetKvalue(row.value);

    auto expected = row.bytes;
    expected.emplace_back(384, 1);
    expected.emplace_back(385, 0);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), expected));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1) << "the edit switched the block on";
    EXPECT_TRUE(find<QCheckBox>("cbMod")->isChecked());
    EXPECT_EQ(circle("Circle6"), QColor::fromRgba(0xFF00BFFF));
}

// 1.5 Hz is the word 150, which gives 150 and 0. 24 Hz is 2400 or 0x0960, which gives 0x60 at 388
// and 0x09 at 389. Knob11 goes down to 0, while Knob6 stops at one hundredth and leaves 1.
INSTANTIATE_TEST_SUITE_P(Modulation, ModulationKnobToByte,
    ::testing::Values(ModKnobRow{"Knob7", 55, {{387, 55}}}, ModKnobRow{"Knob8", 100, {{390, 100}}},
                      ModKnobRow{"Knob9", -100, {{391, 0}}}, ModKnobRow{"Knob9", 70, {{391, 170}}},
                      ModKnobRow{"Knob10", 0, {{395, 0}}}, ModKnobRow{"Knob127", 33, {{396, 33}}},
                      ModKnobRow{"Knob130", 100, {{397, 100}}}, ModKnobRow{"Knob12", 1, {{404, 1}}},
                      ModKnobRow{"Knob128", 0, {{405, 0}}}, ModKnobRow{"Knob129", 99, {{406, 99}}},
                      ModKnobRow{"Knob6", 1.5F, {{388, 150}, {389, 0}, {394, 0}}},
                      ModKnobRow{"Knob6", 24, {{388, 0x60}, {389, 0x09}, {394, 0}}},
                      ModKnobRow{"Knob6", 0, {{388, 1}, {389, 0}, {394, 0}}},  // the chorus rate stops at 0.01
                      ModKnobRow{"Knob11", 0, {{402, 0}, {403, 0}, {401, 0}}},
                      ModKnobRow{"Knob11", 0.4F, {{402, 40}, {403, 0}, {401, 0}}}));

TEST_F(ModulationPageTest, FillerShowsTheBlock)
{
    EXPECT_FLOAT_EQ(knob("Knob6")->Kvalue(), 1.23F);
    EXPECT_FLOAT_EQ(knob("Knob11")->Kvalue(), 2.5F);
    EXPECT_FLOAT_EQ(knob("Knob9")->Kvalue(), 30);
    EXPECT_EQ(find<QLabel>("Label19")->text(), "30");
    EXPECT_EQ(combo("pbChMode")->currentText(), "4 VOICES");
    EXPECT_EQ(combo("pbTrMode")->currentText(), "NORMAL+PAN");
    EXPECT_FALSE(find<QCheckBox>("cbChorus")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("cbTremolo")->isChecked());
    EXPECT_EQ(find<QLabel>("Label52")->text(), "1:32 ");
    EXPECT_EQ(find<QLabel>("Label51")->text(), "1:16 ");
    const QString lit = QColor::fromRgba(0xFF7FFE01).name();
    const QString unlit = QColor::fromRgba(0xFF01BFFE).name();
    // The path numbers do not follow the LFO values: chorus value 1 lights Path4 and tremolo value
    // 4 lights Path12. The ModulationLfo rows give the whole mapping.
    EXPECT_EQ(colourOf("Path4"), lit);  // chorus LFO 1
    EXPECT_EQ(colourOf("Path1"), unlit);
    EXPECT_TRUE(find<QLabel>("Label35")->styleSheet().contains(lit));
    EXPECT_EQ(colourOf("Path12"), lit);  // tremolo LFO 4
    EXPECT_TRUE(find<QLabel>("Label58")->styleSheet().contains(unlit));
}

// Rates read as stored, also above 10 Hz, and with a "." under a comma locale.
TEST_F(ModulationPageTest, RateTextsShowTheStoredHundredthsUnderACommaLocale)
{
    // German writes a decimal comma, which must not reach the knob text. The default locale holds
    // for the whole process, so it is set back at the end for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        int chRate;
        int trRate;
        const char* chText;
        const char* trText;
    };
    for (const Case& c : {Case{1236, 2400, "12.36", "24.00"}, Case{999, 1001, "9.99", "10.01"},
                          Case{1, 0, "0.01", "0.00"}, Case{150, 2399, "1.50", "23.99"}}) {
        // This changes the image alone; the widgets show the new rates after the refresh below.
        editImages([&](LinkImages& im) {
            im.Preset.Modu.ChRate = static_cast<std::uint16_t>(c.chRate);
            im.Preset.Modu.TrRate = static_cast<std::uint16_t>(c.trRate);
        });
        view->RefreshPage(5);
        EXPECT_EQ(knob("Knob6")->valueText(), c.chText);
        EXPECT_EQ(knob("Knob11")->valueText(), c.trText);
    }
    QLocale::setDefault(QLocale::c());
}

// Turning a rate by hand ends the tempo division of that effect. One hundredth is enough: 1.23 to
// 1.24 stores 124 and takes ChSync at byte 394 from 5 to 0, while TrSync keeps its 8.
TEST_F(ModulationPageTest, RateKnobReturnsItsEffectToManual)
{
    knob("Knob6")->SetKvalue(1.23F);  // the shown value: no change event
    EXPECT_EQ(presetByte(394), 5);
    knob("Knob6")->SetKvalue(1.24F);
    EXPECT_EQ(presetByte(388), 124);
    EXPECT_EQ(presetByte(394), 0);
    EXPECT_EQ(find<QLabel>("Label52")->text(), "MANUAL");
    EXPECT_EQ(find<QLabel>("Label51")->text(), "1:16 ") << "the tremolo keeps its division";
}

// The flag describes the latest edit and does not stay set: the first move finds the block
// bypassed and stores 1, the second finds it on and stores 0.
TEST_F(ModulationPageTest, FlagFollowsTheBlockStateAtEachKnobMove)
{
    knob("Knob7")->SetKvalue(10);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    knob("Knob7")->SetKvalue(11);
    EXPECT_EQ(state.BlockFrameFlag.load(), 0) << "the block was on already";
}

// One LFO button, the path it lights, and the byte it writes: 392 for the chorus and 400 for the
// tremolo.
struct LfoRow {
    const char* button;
    const char* path;
    int byteIndex;
    int value;
};

void PrintTo(const LfoRow& row, std::ostream* os)
{
    *os << row.button;
}

class ModulationLfo : public ModulationPageTest, public ::testing::WithParamInterface<LfoRow> {};

TEST_P(ModulationLfo, ButtonWritesItsValueAndLightsUp)
{
    const auto& row = GetParam();
    const TPresetConfig before = preset();
    click(find(row.button));
    // Two rows click the LFO that prepareModu already stores, 1 for the chorus and 4 for the
    // tremolo. There Bypass is the one byte that moves, and the flag must still become 1.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{row.byteIndex, row.value}, {385, 0}})) << "Index stays";
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(colourOf(row.path), QColor::fromRgba(0xFF7FFE01).name());
    EXPECT_TRUE(find<QCheckBox>("cbMod")->isChecked()) << "the page was refilled";
}

// Neither the button numbers nor the path numbers run in step with the values; Layout43 stores 1
// but Layout41 stores 3. A new button needs its own looked-up row.
INSTANTIATE_TEST_SUITE_P(Modulation, ModulationLfo,
    ::testing::Values(LfoRow{"Layout40", "Path1", 392, 0}, LfoRow{"Layout43", "Path4", 392, 1},
                      LfoRow{"Layout42", "Path3", 392, 2}, LfoRow{"Layout41", "Path2", 392, 3},
                      LfoRow{"Layout45", "Path6", 392, 4}, LfoRow{"Layout44", "Path5", 392, 5},
                      LfoRow{"Layout67", "Path7", 400, 0}, LfoRow{"Layout69", "Path9", 400, 1},
                      LfoRow{"Layout68", "Path8", 400, 2}, LfoRow{"Layout71", "Path10", 400, 3},
                      LfoRow{"Layout73", "Path12", 400, 4}, LfoRow{"Layout72", "Path11", 400, 5}));

TEST_F(ModulationPageTest, ModeChoiceSwitchesItsEffectOn)
{
    const TPresetConfig before = preset();
    combo("pbChMode")->setCurrentIndex(10);
    // A mode choice writes four bytes: the mode at 393, the chorus switch at 386, Index and
    // Bypass.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{393, 10}, {386, 1}, {384, 1}, {385, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_TRUE(find<QCheckBox>("cbChorus")->isChecked()) << "the refill ticks the box";

    // Taken before TrOnOff is cleared on the next line. The mode choice has to set the switch back
    // to 1, which makes it equal to this snapshot again, so 399 is the one byte listed.
    const TPresetConfig mid = preset();
    editImages([](LinkImages& im) { im.Preset.Modu.TrOnOff = 0; });
    combo("pbTrMode")->setCurrentIndex(6);
    EXPECT_TRUE(onlyBytesChanged(mid, preset(), {{399, 6}}));
}

TEST_F(ModulationPageTest, OnBoxesWriteBypassAndTheEffectSwitches)
{
    const TPresetConfig before = preset();
    find<QCheckBox>("cbMod")->setChecked(true);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{385, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    find<QCheckBox>("cbMod")->setChecked(false);
    // Clearing the box stores 1, the value Bypass had at the start, so the whole image must be
    // equal again.
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(circle("Circle6"), QColor::fromRgba(0xFF859094));

    // Back to a value no handler stores, so the next check shows a new write and not the one from
    // cbMod.
    state.BlockFrameFlag.store(7);
    find<QCheckBox>("cbChorus")->setChecked(true);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{386, 1}, {385, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    find<QCheckBox>("cbTremolo")->setChecked(false);
    // Switching the tremolo off clears its own switch at 398 and leaves the block on, with the
    // chorus switch still set from the step before.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{386, 1}, {398, 0}, {385, 0}}));
}

TEST_F(ModulationPageTest, ChorusPresetWritesItsRowAndLeavesTheSwitches)
{
    const TPresetConfig before = preset();
    combo("PopupBox3")->setCurrentIndex(9);  // FLANGER
    // Rate 25 is 0.25 Hz and feedback 170 is 70. Bytes 385 and 386 are missing from the list, so a
    // preset neither ends the bypass nor switches the chorus on.
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{387, 50}, {388, 25}, {389, 0}, {390, 3}, {391, 170}, {392, 2}, {393, 0}, {394, 0},
                                  {395, 0}, {396, 70}, {397, 70}, {384, 1}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 7) << "a preset choice leaves the flag";
    EXPECT_FLOAT_EQ(knob("Knob9")->Kvalue(), 70);
    EXPECT_EQ(find<QLabel>("Label19")->text(), "70");
    EXPECT_EQ(combo("PopupBox3")->currentText(), "FLANGER") << "the popup keeps the preset's name";
    EXPECT_EQ(find<QLabel>("Label52")->text(), "MANUAL");

    // The next knob move names the knobs MANUAL again without running a preset handler.
    combo("PopupBox6")->setCurrentIndex(2);
    // The popups must go back to item 0 without their handlers, since choosing MANUAL by hand in
    // PopupBox3 refills the page.
    knob("Knob8")->SetKvalue(4);
    EXPECT_EQ(combo("PopupBox3")->currentIndex(), 0);
    EXPECT_EQ(combo("PopupBox6")->currentIndex(), 0);
    EXPECT_EQ(presetByte(390), 4);
    EXPECT_EQ(presetByte(391), 170) << "choosing MANUAL does not undo the preset";
}

TEST_F(ModulationPageTest, TremoloPresetWritesItsRow)
{
    const TPresetConfig before = preset();
    combo("PopupBox6")->setCurrentIndex(5);  // HARMONIC INV
    // The rate 40 is 0.40 Hz and fits the low byte at 402. Unlike a chorus preset, this one leaves
    // Index at 384 alone.
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{399, 4}, {401, 0}, {400, 2}, {404, 100}, {402, 40}, {403, 0}, {405, 0}, {406, 100}}));
    EXPECT_EQ(combo("pbTrMode")->currentText(), "HARMONIC INV");
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

TEST_F(ModulationPageTest, ManualChoicesWriteNothingButTheChorusOneRefills)
{
    // Both popups start on MANUAL, and QComboBox signals no change when the same index is set
    // again. Another item has to be chosen first.
    combo("PopupBox6")->setCurrentIndex(1);
    combo("PopupBox3")->setCurrentIndex(1);
    editImages([](LinkImages& im) { im.Preset.Modu.ChDepth = 77; });  // not yet shown
    const TPresetConfig before = preset();

    combo("PopupBox6")->setCurrentIndex(0);
    EXPECT_TRUE(preset() == before);
    // The 50 was written by chorus preset 1 above; the 77 that is already in the image appears
    // only with a refill.
    EXPECT_FLOAT_EQ(knob("Knob7")->Kvalue(), 50) << "no refill";

    combo("PopupBox3")->setCurrentIndex(0);
    EXPECT_TRUE(preset() == before);
    EXPECT_FLOAT_EQ(knob("Knob7")->Kvalue(), 77) << "refilled";
}

// A tile click emits a target, 0 for the chorus and 1 for the tremolo, and leaves the preset
// alone. rateKnob leads from an effect to the knob that belongs to it.
TEST_F(ModulationPageTest, SyncTilesOnlyAnnounceTheirTarget)
{
    std::vector<int> targets;
    QObject::connect(view->modulationPage(), &ModulationPage::syncTileClicked, [&](int t) { targets.push_back(t); });
    const TPresetConfig before = preset();
    click(find("Layout60"));
    click(find("Layout61"));
    EXPECT_EQ(targets, (std::vector<int>{0, 1}));
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(view->modulationPage()->rateKnob(ModEffect::chorus), knob("Knob6"));
    EXPECT_EQ(view->modulationPage()->rateKnob(ModEffect::tremolo), knob("Knob11"));
}

TEST_F(ModulationPageTest, HandlersIgnoreChangesWhileControlsAreFilled)
{
    const TPresetConfig before = preset();
    // Raised by hand to stand for a fill in progress. The values set below differ from those on
    // show, so the widgets do send their changes and the handlers have to drop them.
    state.UIUpdating.store(true);
    knob("Knob7")->SetKvalue(3);
    knob("Knob6")->SetKvalue(3);
    combo("pbChMode")->setCurrentIndex(0);
    combo("PopupBox3")->setCurrentIndex(2);
    combo("PopupBox6")->setCurrentIndex(2);
    find<QCheckBox>("cbMod")->setChecked(true);
    find<QCheckBox>("cbChorus")->setChecked(true);
    click(find("Layout44"));
    state.UIUpdating.store(false);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

TEST_F(ModulationPageTest, RefreshWritesNoByteEvenFromOutOfRangeBytes)
{
    // Counts knob changes that arrive while UIUpdating is down. A fill may move knobs, but only
    // under that flag, or their handlers would take it for an edit.
    int changesUnguarded = 0;
    for (auto* k : view->page("tabMod")->findChildren<KnobWidget*>())
        QObject::connect(k, &KnobWidget::changed, [&] { changesUnguarded += state.UIUpdating.load() ? 0 : 1; });
    editImages([](LinkImages& im) {
        auto& m = im.Preset.Modu;
        m.Bypass = 0;
        // Rate 65535 would be 655.35 Hz, but the knob ends at 24. Feedback 255 means 155, but the
        // knob ends at 100. Modes 50 and 7 have no popup item.
        m.ChRate = 65535, m.TrRate = 3000, m.ChFBack = 255, m.ChDepth = 200, m.ChMode = 50, m.TrMode = 7;
        // LFO 6 is the first value without a button and sync 22 the first without a name. The 9 in
        // ChOnOff is nonzero and so counts as on.
        m.ChLFO = 6, m.TrLFO = 255, m.ChSync = 22, m.TrSync = 200, m.ChOnOff = 9;
    });
    const TPresetConfig before = preset();

    view->RefreshPage(5);
    view->RefreshPage(5);
    view->RefreshPage(255);

    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(changesUnguarded, 0);
    EXPECT_FALSE(state.UIUpdating.load());
    EXPECT_FLOAT_EQ(knob("Knob6")->Kvalue(), 24) << "the knob clamps what it cannot show";
    EXPECT_FLOAT_EQ(knob("Knob9")->Kvalue(), 100);
    EXPECT_EQ(find<QLabel>("Label19")->text(), "155") << "the label shows the byte as read";
    EXPECT_EQ(combo("pbChMode")->currentIndex(), -1);
    EXPECT_EQ(combo("pbTrMode")->currentIndex(), -1);
    EXPECT_EQ(find<QLabel>("Label52")->text(), "");
    EXPECT_EQ(find<QLabel>("Label51")->text(), "");
    EXPECT_TRUE(find<QCheckBox>("cbChorus")->isChecked());
    const QString unlit = QColor::fromRgba(0xFF01BFFE).name();
    // No button stands for LFO 6 or 255, so none of the twelve paths may be lit.
    for (const char* path : {"Path1", "Path2", "Path3", "Path4", "Path5", "Path6", "Path7", "Path8", "Path9", "Path10",
                             "Path11", "Path12"})
        EXPECT_EQ(colourOf(path), unlit) << path;

    // A knob move afterwards keeps the mode bytes that no popup item shows.
    knob("Knob7")->SetKvalue(20);
    // Both popups stand at -1 after the fill, and the edit passes that on, so the two mode bytes
    // stay as they were.
    EXPECT_EQ(presetByte(393), 50);
    EXPECT_EQ(presetByte(399), 7);
    EXPECT_EQ(presetByte(387), 20);
}

TEST_F(ModulationPageTest, ChainTileOfTheShownPageRefillsAndSetsTheFlag)
{
    // Starts from 0 here, so the 1 at the end must come from the click. Clicking the tile of the
    // page on show toggles Bypass from 1 to 0, and the refill ticks cbMod to match.
    state.BlockFrameFlag.store(0);
    click(find("Layout81"));
    EXPECT_EQ(presetByte(385), 0);
    EXPECT_TRUE(find<QCheckBox>("cbMod")->isChecked());
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
}

}  // namespace
}  // namespace irr::editor
