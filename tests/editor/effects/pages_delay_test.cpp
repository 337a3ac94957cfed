// The two delay pages: the time table and conversions, and every control
// driven through the real widgets down to the bytes of the Delay block and the
// frame flag.

#include "editor/effects/EffectPageFixture.h"

#include "editor/effects/delay/DelayLogic.h"
#include "editor/effects/delay/DelayPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace irr::editor {
namespace {

using namespace irr::editor::testing;

// ---- byte logic -----------------------------------------------------------

TEST(DelayLogic, TimeTableRunsAndItsLandmarks)
{
    struct Case {
        int index;
        int ms;
    };
    // The cases sit on both sides of the places where the step widens, such as 20 to 25, 90 to
    // 100, 600 to 625, 800 to 850 and 1500 to 1600.
    for (const Case& c : {Case{0, 2}, Case{9, 20}, Case{10, 25}, Case{23, 90}, Case{24, 100}, Case{74, 600},
                          Case{75, 625}, Case{82, 800}, Case{83, 850}, Case{92, 1300}, Case{96, 1500},
                          Case{97, 1600}, Case{107, 2600}, Case{109, 2800}})
        EXPECT_EQ(kDelayTimesMs[static_cast<std::size_t>(c.index)], c.ms) << c.index;
    // Sorted with no equal neighbours means strictly ascending, so each time belongs to one index.
    // The round trip below depends on that.
    EXPECT_TRUE(std::is_sorted(kDelayTimesMs.begin(), kDelayTimesMs.end()));
    EXPECT_EQ(std::adjacent_find(kDelayTimesMs.begin(), kDelayTimesMs.end()), kDelayTimesMs.end());
    for (int i = 0; i < kDelayTimeCount; ++i)
        EXPECT_EQ(DelayTimeToIndex(kDelayTimesMs[static_cast<std::size_t>(i)]), i);
    // Times that are not in the table give index 0, with no rounding to a neighbour: 21 does not
    // become 20. Index 0 is also the answer for 2 ms, so the result alone does not tell a miss
    // from a hit.
    for (int ms : {0, 1, 3, 21, 937, 1301, 2900, 65535})
        EXPECT_EQ(DelayTimeToIndex(static_cast<std::uint16_t>(ms)), 0) << ms;
}

TEST(DelayLogic, KnobValuesBecomeBytes)
{
    // The knob carries a table index, not milliseconds: position 92 stands for 1300 ms.
    EXPECT_EQ(delayTimeFromKnob(92), 1300);
    EXPECT_EQ(delayTimeFromKnob(107), 2600);
    EXPECT_EQ(delayTimeFromKnob(0.99F), 2) << "truncated";
    EXPECT_EQ(delayTimeFromKnob(-4), 2) << "kept inside the table";
    EXPECT_EQ(delayTimeFromKnob(500), 2800);
    // NaN passes no range comparison and has no defined integer conversion, so it needs an outcome
    // of its own: the first entry.
    EXPECT_EQ(delayTimeFromKnob(std::nanf("")), 2);
    // The rate is stored in hundredths, so 1.23 becomes 123 and the knob's top of 2 becomes 200.
    EXPECT_EQ(delayRateToByte(1.23F), 123);
    EXPECT_EQ(delayRateToByte(2), 200);
    // 0.125 is exact in binary, so the product is exactly 12.5 and the case really tests the tie:
    // 12, where rounding halves up would give 13.
    EXPECT_EQ(delayRateToByte(0.125F), 12) << "halves to even";
    EXPECT_FLOAT_EQ(delayRateFromByte(57), 0.57F);
    // The byte holds the magnitude and the knob shows it negated: -12 is stored as 12, and 50
    // reads back as -50.
    EXPECT_EQ(duckAttToByte(-12), 12);
    EXPECT_EQ(duckAttToByte(-50), 50);
    EXPECT_EQ(duckAttToByte(0), 0);
    EXPECT_FLOAT_EQ(duckAttFromByte(50), -50);
    // Pan is stored with an offset of 100, so -100..100 maps to 0..200 and the centre is 100.
    EXPECT_EQ(tapPanToByte(-100), 0);
    EXPECT_EQ(tapPanToByte(37), 137);
    EXPECT_EQ(tapPanFromByte(200), 100);
    EXPECT_EQ(offOrNumber(0), "OFF");
    EXPECT_EQ(offOrNumber(42), "42");
}

// A combo box without a selection reports index -1, which would turn into 255 if it were cast
// straight to a byte. Each argument is judged by itself, and a negative one leaves its byte alone.
TEST(DelayLogic, PopupsWithoutAnItemKeepTheirBytes)
{
    TPresetConfig p{};
    p.Delay.Mode = 9;
    p.Delay.Tails = 7;
    applyModeTails(p, -1, -1);
    EXPECT_EQ(p.Delay.Mode, 9);
    EXPECT_EQ(p.Delay.Tails, 7) << "a popup showing no item must not store 255";
    applyQuadTails(p, -1);
    EXPECT_EQ(p.Delay.Tails, 7);
    applyModeTails(p, 2, 1);
    EXPECT_EQ(p.Delay.Mode, 2);
    EXPECT_EQ(p.Delay.Tails, 1);
    EXPECT_FALSE(delayModeItem(3).has_value());
    EXPECT_FALSE(delayTailsItem(2).has_value());
}

// ---- the pages --------------------------------------------------------------

void prepareDelay(TPresetConfig& p)
{
    // The values are picked so that edits show. Bypass starts at 1, so the first edit has to clear
    // it. SyncR and Sync4 are nonzero, so returning a channel to manual changes a byte, while
    // SyncL and Sync3 are already 0. Tests quote these numbers, so a change here has to be carried
    // through to their expectations.
    auto& d = p.Delay;
    d.Index = 1;
    d.Bypass = 1;
    d.Mode = 1, d.Tails = 0;
    d.SyncL = 0, d.SyncR = 14, d.Sync3 = 0, d.Sync4 = 11;
    // As knob positions, 400 ms is index 54 and 2600 ms is index 107.
    d.DelayL = 400, d.DelayR = 500, d.Delay3 = 2600, d.Delay4 = 250;
    d.Ratio = 77, d.LFO = 4, d.Rate = 57, d.Depth = 0, d.Ducking = 30, d.Attack = 12, d.SwTime = 100;
    d.Release = 200;
    d.Level[0] = 90, d.Level[1] = 80, d.Level[2] = 70, d.Level[3] = 60;
    // Shown on the quad page as -100, 37, 0 and 100.
    d.Pan[0] = 0, d.Pan[1] = 137, d.Pan[2] = 100, d.Pan[3] = 200;
    d.FBack = 40, d.LP = 50, d.HP = 10, d.Dry = 100, d.Wet = 35, d.DuckAtt = 50;
}

// Opens the stereo delay page over the prepared block for each test and gives short access to its
// widgets. Byte numbers in the tests are offsets into the whole preset: the block starts with
// Index at 448, Bypass at 449, Mode at 450 and Tails at 451.
class DelayPageTest : public EffectPageTest {
protected:
    void SetUp() override
    {
        // The view is filled first, then the radio button brings up the delay page. The flag
        // marker goes in last, so nothing done while opening the page can replace it.
        startView(prepareDelay);
        click(find<QRadioButton>("RadioButton14"));
        state.BlockFrameFlag.store(7);  // neither 0 nor 1: shows whether a handler wrote it
    }
    QComboBox* combo(const char* name) { return find<QComboBox>(name); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // QColor::name() gives only the RGB part, so the expected colours go through name() as well
    // before they are compared.
    QString colourOf(const char* path) { return find<QWidget>(path)->property("fillColor").value<QColor>().name(); }
    void showQuad()
    {
        // Index is changed behind the view's back, so the page follows only after the refresh; 6
        // is the delay page's number. A failing ASSERT here leaves only this helper, and the
        // calling test carries on.
        editImages([](LinkImages& im) { im.Preset.Delay.Index = 2; });
        view->RefreshPage(6);
        ASSERT_EQ(fxPage(), "tabDelayQuad");
    }
};

struct DelayKnobRow {
    const char* knob;
    float value;
    bool quad;
    std::vector<std::pair<int, int>> bytes;  // besides Bypass := 0 (and Index, Ducking for the taps)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row would be printed as raw bytes.
void PrintTo(const DelayKnobRow& row, std::ostream* os)
{
    *os << row.knob << " at " << row.value;
}

class DelayKnobToByte : public DelayPageTest, public ::testing::WithParamInterface<DelayKnobRow> {};

// Moves one knob and compares the whole preset, so a write to a neighbouring byte fails as surely
// as a missing one. Expected pairs hold final values, and a pair equal to the old byte simply
// demands that it stays.
TEST_P(DelayKnobToByte, WritesItsBytesAndSwitchesTheBlockOn)
{
    const auto& row = GetParam();
    if (row.quad)
        showQuad();
    // Taken after the page switch, so the Index written by showQuad() is not counted as the knob's
    // doing.
    const TPresetConfig before = preset();

    knob(row.knob)->SetKvalue(row.value);

    auto expected = row.bytes;
    expected.emplace_back(449, 0);
    // These four set the tap times and leave the ducking byte alone; the other quad knobs in the
    // table also clear it, from the prepared 30 to 0.
    const bool tapTime = QByteArray(row.knob) == "Knob25" || QByteArray(row.knob) == "Knob28" ||
                         QByteArray(row.knob) == "Knob29" || QByteArray(row.knob) == "Knob32";
    // Index is already 2 in the snapshot, so this pair checks that the edit keeps it.
    if (row.quad)
        expected.emplace_back(448, 2);
    if (row.quad && !tapTime)
        expected.emplace_back(468, 0);  // the four taps have no ducking
    EXPECT_TRUE(onlyBytesChanged(before, preset(), expected));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1) << "the edit switched the block on";
    EXPECT_TRUE(find<QCheckBox>(row.quad ? "cbDelay2Bypass" : "cbDelay1Bypass")->isChecked());
    EXPECT_EQ(circle("Circle8"), QColor::fromRgba(0xFF00BFFF));
}

// Times take two bytes, low one first: 1300 is 5 * 256 + 20, so 456 gets 20 and 457 gets 5. Rows
// for Knob16, Knob28 and Knob32 also list a sync byte because those channels start out synced.
// SyncR lies at 452, ahead of SyncL at 453. Pan rows carry the offset of 100: -99 is stored as 1.
INSTANTIATE_TEST_SUITE_P(Delay, DelayKnobToByte,
    ::testing::Values(
        // Stereo page: times (the sync back to manual), then the other knobs.
        DelayKnobRow{"Knob13", 92, false, {{456, 1300 & 0xFF}, {457, 1300 >> 8}}},
        DelayKnobRow{"Knob13", 0, false, {{456, 2}, {457, 0}}},
        DelayKnobRow{"Knob16", 30, false, {{452, 0}, {458, 160}, {459, 0}}},
        DelayKnobRow{"Knob26", 99, false, {{480, 99}}}, DelayKnobRow{"Knob14", 0, false, {{481, 0}}},
        DelayKnobRow{"Knob15", 100, false, {{482, 100}}}, DelayKnobRow{"Knob118", 1, false, {{483, 1}}},
        DelayKnobRow{"Knob119", 100, false, {{484, 100}}}, DelayKnobRow{"Knob89", 1.23F, false, {{466, 123}}},
        DelayKnobRow{"Knob89", 2, false, {{466, 200}}}, DelayKnobRow{"Knob18", 100, false, {{467, 100}}},
        DelayKnobRow{"Knob19", 0, false, {{468, 0}}}, DelayKnobRow{"Knob20", 100, false, {{469, 100}}},
        DelayKnobRow{"Knob21", 25, false, {{470, 25}}}, DelayKnobRow{"Knob22", 250, false, {{471, 250}}},
        DelayKnobRow{"Knob40", -12, false, {{485, 12}}}, DelayKnobRow{"Knob40", 0, false, {{485, 0}}},
        // Four taps.
        DelayKnobRow{"Knob25", 107, true, {{456, 2600 & 0xFF}, {457, 2600 >> 8}}},
        DelayKnobRow{"Knob28", 1, true, {{452, 0}, {458, 4}, {459, 0}}},
        DelayKnobRow{"Knob29", 24, true, {{460, 100}, {461, 0}}},
        DelayKnobRow{"Knob32", 96, true, {{455, 0}, {462, 1500 & 0xFF}, {463, 1500 >> 8}}},
        DelayKnobRow{"Knob27", 5, true, {{472, 5}}}, DelayKnobRow{"Knob37", 100, true, {{473, 100}}},
        DelayKnobRow{"Knob31", 0, true, {{474, 0}}}, DelayKnobRow{"Knob38", 61, true, {{475, 61}}},
        DelayKnobRow{"Knob35", -99, true, {{476, 1}}}, DelayKnobRow{"Knob36", 36, true, {{477, 136}}},
        DelayKnobRow{"Knob33", 100, true, {{478, 200}}}, DelayKnobRow{"Knob34", -1, true, {{479, 99}}},
        DelayKnobRow{"Knob17", 0, true, {{480, 0}}}, DelayKnobRow{"Knob30", 77, true, {{481, 77}}},
        DelayKnobRow{"Knob23", 55, true, {{483, 55}}}, DelayKnobRow{"Knob24", 0, true, {{484, 0}}}));

TEST_F(DelayPageTest, StereoFillerShowsTheBlock)
{
    EXPECT_EQ(fxPage(), "tabDelay");
    EXPECT_FALSE(find<QCheckBox>("cbDelay1Bypass")->isChecked());
    // From index 24 (100 ms) to 74 (600 ms) the table climbs by 10 ms, so 400 ms is 24 + 30 = 54.
    EXPECT_FLOAT_EQ(knob("Knob13")->Kvalue(), 54);  // 400 ms
    EXPECT_EQ(label("Label130"), "400");
    EXPECT_FLOAT_EQ(knob("Knob16")->Kvalue(), 0) << "a synced channel shows its knob at the start";
    // Only the knob falls back to its start; the label still shows the stored time of the synced
    // channel.
    EXPECT_EQ(label("Label131"), "500");
    EXPECT_EQ(label("Label76"), "MANUAL");
    // The trailing space is part of the text and is compared too.
    EXPECT_EQ(label("Label49"), "1:4 ");
    EXPECT_FLOAT_EQ(knob("Knob89")->Kvalue(), 0.57F);
    EXPECT_FLOAT_EQ(knob("Knob40")->Kvalue(), -50);
    EXPECT_EQ(label("Label72"), "OFF");
    EXPECT_EQ(label("Label29"), "30");
    EXPECT_EQ(combo("PopupBox4")->currentText(), "PING-PONG");
    EXPECT_EQ(combo("PopupBox5")->currentText(), "OFF");
    EXPECT_FLOAT_EQ(knob("Knob21")->Kvalue(), 100);
    const QString lit = QColor::fromRgba(0xFF7FFE01).name();
    const QString unlit = QColor::fromRgba(0xFF01BFFE).name();
    EXPECT_EQ(colourOf("Path26"), lit);  // LFO 4
    EXPECT_TRUE(find<QLabel>("Label88")->styleSheet().contains(lit));
    // The buttons act as a group: with one value lit, the other five must be unlit.
    for (const char* path : {"Path21", "Path22", "Path23", "Path24", "Path25"})
        EXPECT_EQ(colourOf(path), unlit) << path;
}

TEST_F(DelayPageTest, QuadFillerShowsTheBlock)
{
    // The same bytes as on the stereo page, read through the quad page's widgets. The second and
    // fourth taps are synced, so their knobs rest at 0 while the labels give 500 and 250.
    showQuad();
    EXPECT_FALSE(find<QCheckBox>("cbDelay2Bypass")->isChecked());
    EXPECT_FLOAT_EQ(knob("Knob25")->Kvalue(), 54);
    EXPECT_EQ(label("Label104"), "400");
    EXPECT_FLOAT_EQ(knob("Knob28")->Kvalue(), 0);
    EXPECT_EQ(label("Label129"), "500");
    EXPECT_FLOAT_EQ(knob("Knob29")->Kvalue(), 107);
    EXPECT_EQ(label("Label115"), "2600");
    EXPECT_FLOAT_EQ(knob("Knob32")->Kvalue(), 0);
    EXPECT_EQ(label("Label125"), "250");
    EXPECT_EQ(label("Label107"), "MANUAL");
    EXPECT_EQ(label("Label110"), "1:4 ");
    EXPECT_EQ(label("Label118"), "MANUAL");
    EXPECT_EQ(label("Label121"), "1:8 ");
    EXPECT_FLOAT_EQ(knob("Knob35")->Kvalue(), -100);
    EXPECT_FLOAT_EQ(knob("Knob33")->Kvalue(), 0);
    EXPECT_FLOAT_EQ(knob("Knob34")->Kvalue(), 100);
    EXPECT_EQ(label("Label96"), "-100");
    EXPECT_EQ(label("Label97"), "37");
    EXPECT_EQ(label("Label99"), "100");
    EXPECT_FLOAT_EQ(knob("Knob38")->Kvalue(), 60);
    EXPECT_EQ(combo("PopupBox1")->currentText(), "OFF");
}

TEST_F(DelayPageTest, TimeKnobReturnsItsChannelToManualAndFlagFollowsTheBlock)
{
    // The first move finds Bypass at 1 and clears it, which gives flag 1. The second finds the
    // block already on and gives 0. Index 24 is 100 ms and 25 is 110 ms.
    knob("Knob16")->SetKvalue(24);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(presetByte(452), 0);
    EXPECT_EQ(label("Label131"), "100");
    EXPECT_EQ(label("Label49"), "MANUAL");
    // The other channel's sync label must not be touched by this knob.
    EXPECT_EQ(label("Label76"), "MANUAL");
    knob("Knob16")->SetKvalue(25);
    EXPECT_EQ(state.BlockFrameFlag.load(), 0) << "the block was on already";
    EXPECT_EQ(presetByte(458), 110);
}

TEST_F(DelayPageTest, StereoKnobLabelsShowOffForZero)
{
    knob("Knob19")->SetKvalue(0);
    EXPECT_EQ(label("Label29"), "OFF");
    knob("Knob18")->SetKvalue(9);
    EXPECT_EQ(label("Label72"), "9");
}

TEST_F(DelayPageTest, QuadKnobWritesPanLabels)
{
    showQuad();
    knob("Knob36")->SetKvalue(-37);
    EXPECT_EQ(label("Label97"), "-37");
    // -37 + 100 = 63.
    EXPECT_EQ(presetByte(477), 63);
}

TEST_F(DelayPageTest, PopupsWriteBothBytesAndRefill)
{
    const TPresetConfig before = preset();
    // One popup change stores the items of both popups, so Mode is written again as 1 next to the
    // new Tails. Index 1 and Bypass 0 go with them.
    combo("PopupBox5")->setCurrentIndex(1);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{450, 1}, {451, 1}, {448, 1}, {449, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_TRUE(find<QCheckBox>("cbDelay1Bypass")->isChecked()) << "refilled";
    combo("PopupBox4")->setCurrentIndex(2);
    // Still measured against the first snapshot, so the list holds the sum of both choices.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{450, 2}, {451, 1}, {448, 1}, {449, 0}}));

    showQuad();
    state.BlockFrameFlag.store(7);
    const TPresetConfig mid = preset();
    // Tails is 1 by now, so the refilled popup stands at 1 and picking 0 is a real change; setting
    // the current index again would emit nothing. Bypass is already 0, yet the flag becomes 1,
    // unlike after a knob move on a block that is on.
    combo("PopupBox1")->setCurrentIndex(0);
    EXPECT_TRUE(onlyBytesChanged(mid, preset(), {{451, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(combo("PopupBox1")->currentIndex(), 0) << "the refill shows the stored tails";
}

TEST_F(DelayPageTest, OnBoxesWriteBypassOnly)
{
    const TPresetConfig before = preset();
    // A ticked box means the block is on, so the stored Bypass is the inverse: ticked writes 0,
    // cleared writes 1 and thereby restores the original preset.
    find<QCheckBox>("cbDelay1Bypass")->setChecked(true);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{449, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    find<QCheckBox>("cbDelay1Bypass")->setChecked(false);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(circle("Circle8"), QColor::fromRgba(0xFF859094));

    showQuad();
    const TPresetConfig quad = preset();
    // The box was cleared above, so Bypass is 1 again and the quad box has something to switch.
    state.BlockFrameFlag.store(7);
    find<QCheckBox>("cbDelay2Bypass")->setChecked(true);
    EXPECT_TRUE(onlyBytesChanged(quad, preset(), {{449, 0}})) << "Index stays";
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
}

struct DelayLfoRow {
    const char* button;
    const char* path;
    int value;
};

void PrintTo(const DelayLfoRow& row, std::ostream* os)
{
    *os << row.button;
}

class DelayLfo : public DelayPageTest, public ::testing::WithParamInterface<DelayLfoRow> {};

TEST_P(DelayLfo, ButtonWritesItsValueAndLightsUp)
{
    const auto& row = GetParam();
    const TPresetConfig before = preset();
    click(find(row.button));
    std::vector<std::pair<int, int>> expected{{449, 0}};
    // The prepared LFO is already 4, so in that row Bypass is the only byte that differs.
    if (row.value != 4)
        expected.emplace_back(465, row.value);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), expected)) << "Index stays";
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(colourOf(row.path), QColor::fromRgba(0xFF7FFE01).name());
    EXPECT_TRUE(find<QCheckBox>("cbDelay1Bypass")->isChecked()) << "the page was refilled";
}

// Neither the layout numbers nor the path numbers follow the values: Layout127 with Path23 is 1,
// and Layout126 with Path22 is 2. Sorting the names would break the pairing.
INSTANTIATE_TEST_SUITE_P(Delay, DelayLfo,
    ::testing::Values(DelayLfoRow{"Layout125", "Path21", 0}, DelayLfoRow{"Layout127", "Path23", 1},
                      DelayLfoRow{"Layout126", "Path22", 2}, DelayLfoRow{"Layout129", "Path24", 3},
                      DelayLfoRow{"Layout131", "Path26", 4}, DelayLfoRow{"Layout130", "Path25", 5}));

TEST_F(DelayPageTest, ModeTilesSwitchPagesAndKeepEveryOtherByte)
{
    const TPresetConfig before = preset();
    // A tile changes Index alone. The block stays bypassed, yet the flag is still set to 1.
    click(find("Layout640"));
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{448, 2}})) << "Bypass and the taps stay";
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(fxPage(), "tabDelayQuad");
    EXPECT_EQ(label("Label115"), "2600");

    state.BlockFrameFlag.store(7);
    click(find("Layout147"));
    // Going back restores the whole preset, which shows that neither switch rewrote the times,
    // syncs or levels of the other mode.
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(fxPage(), "tabDelay");
}

TEST_F(DelayPageTest, StereoPageTakesATapTimeAboveItsTopWithoutWritingIt)
{
    // 2600 ms was set in four-tap mode; the stereo knob stops at 1300 ms.
    editImages([](LinkImages& im) { im.Preset.Delay.DelayL = 2600; });
    const TPresetConfig before = preset();
    view->RefreshPage(6);
    EXPECT_TRUE(preset() == before);
    // 2600 ms is index 107, and the stereo knob stops at 92. The label gives the stored time, so
    // the two differ on purpose.
    EXPECT_FLOAT_EQ(knob("Knob13")->Kvalue(), 92);
    EXPECT_EQ(label("Label130"), "2600");
    knob("Knob26")->SetKvalue(3);
    EXPECT_EQ(static_cast<int>(preset().Delay.DelayL), 2600) << "a knob move elsewhere keeps the time";
}

TEST_F(DelayPageTest, OtherIndexLeavesTheShownPage)
{
    // Moves to the general page first, so that a wrong switch to a delay page would show.
    view->RefreshPage(0);
    editImages([](LinkImages& im) { im.Preset.Delay.Index = 0; });
    view->RefreshPage(6);
    EXPECT_EQ(fxPage(), "tabGeneral");
    editImages([](LinkImages& im) { im.Preset.Delay.Index = 3; });
    view->RefreshPage(6);
    EXPECT_EQ(fxPage(), "tabGeneral");
    // The guard must also be released when the refresh finds no page for the Index, otherwise
    // later edits would be ignored.
    EXPECT_FALSE(state.UIUpdating.load());
}

TEST_F(DelayPageTest, SyncTilesOnlyAnnounceTheirTarget)
{
    std::vector<int> targets;
    // These connections last as long as the view, which outlives the local vector they write to.
    // Tiles may therefore be clicked only while this test body runs.
    QObject::connect(view->delayPage(), &DelayStereoPage::syncTileClicked, [&](int t) { targets.push_back(t); });
    QObject::connect(view->delayQuadPage(), &DelayQuadPage::syncTileClicked, [&](int t) { targets.push_back(t); });
    const TPresetConfig before = preset();
    // Events are sent straight to the widgets, so the quad tiles respond although the stereo page
    // is showing. The stereo page announces 2 and 3, the quad page 4 to 7.
    for (const char* tile : {"Layout110", "Layout99", "Layout163", "Layout165", "Layout179", "Layout181"})
        click(find(tile));
    EXPECT_EQ(targets, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(preset() == before);
    // The channel argument counts from 0: 1 is the second channel, 2 the third tap.
    EXPECT_EQ(view->delayPage()->timeKnob(1), knob("Knob16"));
    EXPECT_EQ(view->delayQuadPage()->timeKnob(2), knob("Knob29"));
}

TEST_F(DelayPageTest, HandlersIgnoreChangesWhileControlsAreFilled)
{
    const TPresetConfig before = preset();
    // The view raises this flag while it fills controls. Signals still fire then, so every handler
    // has to check it before it writes.
    state.UIUpdating.store(true);
    for (const char* k : {"Knob13", "Knob16", "Knob26", "Knob89", "Knob40", "Knob25", "Knob27", "Knob35", "Knob23"})
        knob(k)->SetKvalue(5);
    combo("PopupBox4")->setCurrentIndex(0);
    combo("PopupBox1")->setCurrentIndex(1);
    find<QCheckBox>("cbDelay1Bypass")->setChecked(true);
    find<QCheckBox>("cbDelay2Bypass")->setChecked(true);
    click(find("Layout130"));
    click(find("Layout640"));
    click(find("Layout147"));
    state.UIUpdating.store(false);
    EXPECT_TRUE(preset() == before);
    // Still the marker from SetUp(), so no handler wrote the flag, not even with 0.
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

TEST_F(DelayPageTest, RefreshWritesNoByteEvenFromOutOfRangeBytes)
{
    // Counts knob signals that arrive while the guard is down. Clamping moves a knob during a
    // refill, and an unguarded signal would write the clamped value back over the stored byte.
    int changesUnguarded = 0;
    for (const char* page : {"tabDelay", "tabDelayQuad"})
        for (auto* k : view->page(page)->findChildren<KnobWidget*>())
            QObject::connect(k, &KnobWidget::changed, [&] { changesUnguarded += state.UIUpdating.load() ? 0 : 1; });
    editImages([](LinkImages& im) {
        auto& d = im.Preset.Delay;
        d.Bypass = 0;
        d.Mode = 3, d.Tails = 200, d.SyncL = 22, d.SyncR = 255, d.Sync3 = 99, d.Sync4 = 0;
        // 65535, 0 and 937 are not in the table. 2800 is, at index 109, which lies above the quad
        // knob's top of 107.
        d.DelayL = 65535, d.DelayR = 0, d.Delay3 = 937, d.Delay4 = 2800;
        d.LFO = 6, d.Rate = 255, d.Depth = 255, d.Ducking = 200, d.Attack = 255, d.SwTime = 0, d.Release = 255;
        d.Level[0] = 255, d.Pan[0] = 255, d.Pan[1] = 201, d.FBack = 255, d.DuckAtt = 255;
    });
    const TPresetConfig before = preset();

    view->RefreshPage(6);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(combo("PopupBox4")->currentIndex(), -1);
    EXPECT_EQ(combo("PopupBox5")->currentIndex(), -1);
    EXPECT_EQ(label("Label76"), "");
    EXPECT_EQ(label("Label49"), "");
    EXPECT_EQ(label("Label130"), "65535");
    // The controls clamp what the bytes ask for: 2.55 becomes 2, -255 becomes -50, and a SwTime of
    // 0 becomes the knob's minimum of 25.
    EXPECT_FLOAT_EQ(knob("Knob89")->Kvalue(), 2);
    EXPECT_FLOAT_EQ(knob("Knob40")->Kvalue(), -50);
    EXPECT_FLOAT_EQ(knob("Knob21")->Kvalue(), 25);
    const QString unlit = QColor::fromRgba(0xFF01BFFE).name();
    // LFO 6 matches none of the six buttons, so none may light up.
    for (const char* path : {"Path21", "Path22", "Path23", "Path24", "Path25", "Path26"})
        EXPECT_EQ(colourOf(path), unlit) << path;

    editImages([](LinkImages& im) { im.Preset.Delay.Index = 2; });
    const TPresetConfig quad = preset();
    view->RefreshPage(6);
    // A page number with no page behind it must change nothing either.
    view->RefreshPage(255);
    EXPECT_TRUE(preset() == quad);
    EXPECT_EQ(changesUnguarded, 0);
    EXPECT_FALSE(state.UIUpdating.load());
    EXPECT_FLOAT_EQ(knob("Knob29")->Kvalue(), 0) << "a time outside the table shows the knob at the start";
    EXPECT_EQ(label("Label115"), "937");
    EXPECT_FLOAT_EQ(knob("Knob32")->Kvalue(), 107) << "2800 ms: the knob clamps the index";
    // 255 - 100 = 155, beyond the pan range that the knob can show.
    EXPECT_EQ(label("Label96"), "155") << "the label shows the byte as read";
    EXPECT_EQ(combo("PopupBox1")->currentIndex(), -1);

    // A knob move afterwards leaves the syncs; a MODE choice keeps the tails that no item shows.
    knob("Knob27")->SetKvalue(20);
    EXPECT_EQ(presetByte(472), 20);
    // SyncL keeps its out-of-range value, since a level knob has no business with the syncs.
    EXPECT_EQ(presetByte(453), 22);
    editImages([](LinkImages& im) { im.Preset.Delay.Index = 1; });
    view->RefreshPage(6);
    combo("PopupBox4")->setCurrentIndex(0);
    EXPECT_EQ(presetByte(450), 0);
    EXPECT_EQ(presetByte(451), 200) << "a popup showing no item must not store 255";
}

TEST_F(DelayPageTest, ChainTileOfTheShownQuadPageRefillsAndSetsTheFlag)
{
    showQuad();
    // Starts from 0, so the 1 expected below must come from the click.
    state.BlockFrameFlag.store(0);
    // The page is already showing, so this click toggles Bypass from 1 to 0 and refills the page
    // in place.
    click(find("Layout820"));
    EXPECT_EQ(presetByte(449), 0);
    EXPECT_TRUE(find<QCheckBox>("cbDelay2Bypass")->isChecked());
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(fxPage(), "tabDelayQuad");
}

}  // namespace
}  // namespace irr::editor
