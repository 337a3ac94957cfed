// The EQ page and its band editor: the conversions, and every control driven
// through the real widgets down to the bytes of the EQ block and the frame flag.

#include "editor/effects/EffectPageFixture.h"

#include "editor/effects/eq/EqBandEditor.h"
#include "editor/effects/eq/EqLogic.h"
#include "editor/effects/eq/EqPage.h"
#include "editor/effects/eq/EqWidgets.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGestureEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <limits>

namespace irr::editor {
namespace {

using namespace irr::editor::testing;

// Preset byte offsets of the EQ block.
constexpr int kIndex = 256, kBypass = 257, kLevel = 258, kMix = 260, kFreq = 262, kQ = 282, kGain = 292, kTypes = 302;

// ---- conversions --------------------------------------------------------------

TEST(EqLogic, GainSliderAndGainText)
{
    // The slider is upside down: 0 is the top at +12 dB and 24 the bottom at -12 dB. The byte is
    // 240 - 10 * slider, and the text is (byte - 120) / 10. Slider 11.5 gives byte 125 and "0.5
    // dB".
    struct Row {
        double slider;
        int byte;
        const char* text;
    };
    for (const Row& r : {Row{0, 240, "12 dB"}, Row{12, 120, "0 dB"}, Row{24, 0, "-12 dB"}, Row{11.5, 125, "0.5 dB"},
                         Row{1, 230, "11 dB"}, Row{13, 110, "-1 dB"}}) {
        EXPECT_EQ(gainByteFromSlider(r.slider), r.byte) << r.slider;
        EXPECT_EQ(eqGainText(static_cast<Byte>(r.byte)), r.text) << r.byte;
        EXPECT_DOUBLE_EQ(gainSliderFromByte(static_cast<Byte>(r.byte)), r.slider) << r.byte;
    }
    EXPECT_EQ(eqGainText(115), "-0.5 dB");
    EXPECT_EQ(eqGainText(127), "0.7 dB") << "no float noise in the text";
    EXPECT_EQ(eqGainText(255), "13.5 dB") << "a byte out of range shows as converted";
    // Byte 250 converts to (240 - 250) / 10 = -1. The conversion does not clamp in this direction,
    // unlike the one from slider to byte.
    EXPECT_DOUBLE_EQ(gainSliderFromByte(250), -1) << "left to the slider to clamp";
    // Values that no slider gives never wrap around in the byte.
    EXPECT_EQ(gainByteFromSlider(-3), 240);
    EXPECT_EQ(gainByteFromSlider(99), 0);
    // NaN fails every ordinary comparison, so a plain range check would let it through to the
    // integer conversion. It has to give the same byte as slider 0.
    EXPECT_EQ(gainByteFromSlider(std::numeric_limits<double>::quiet_NaN()), 240);
}

TEST(EqLogic, LevelSliderAndLevelText)
{
    // The level slider is inverted too, in whole decibels: the byte is 30 - slider and the text is
    // byte - 15. Slider 20 gives byte 10 and "-5 dB".
    struct Row {
        double slider;
        int byte;
        const char* text;
    };
    for (const Row& r : {Row{15, 15, "0 dB"}, Row{0, 30, "15 dB"}, Row{30, 0, "-15 dB"}, Row{20, 10, "-5 dB"}}) {
        EXPECT_EQ(levelByteFromSlider(r.slider), r.byte) << r.slider;
        EXPECT_EQ(eqLevelText(static_cast<Byte>(r.byte)), r.text);
        EXPECT_DOUBLE_EQ(levelSliderFromByte(static_cast<Byte>(r.byte)), r.slider);
    }
    EXPECT_EQ(eqLevelText(200), "185 dB");
    // A fraction is cut off, so 99.9 gives 99, and anything above 100 is held at 100.
    EXPECT_EQ(mixByteFromKnob(99.9F), 99);
    EXPECT_EQ(mixByteFromKnob(140), 100);
}

TEST(EqLogic, BandEditorBoxes)
{
    // Q is stored as tenths, so 19.9 gives 199. The gain box is stored as (dB + 12) * 10, so -0.5
    // gives 115. Unlike the slider, the box rises with the gain.
    struct QRow {
        double box;
        int byte;
    };
    for (const QRow& r : {QRow{0.1, 1}, QRow{0.7, 7}, QRow{24, 240}, QRow{19.9, 199}, QRow{1.0, 10}})
        EXPECT_EQ(qByteFromBox(r.box), r.byte) << r.box;
    for (const QRow& r : {QRow{-12, 0}, QRow{-0.5, 115}, QRow{0, 120}, QRow{0.5, 125}, QRow{12, 240}, QRow{-0.1, 119}})
        EXPECT_EQ(gainByteFromBox(r.box), r.byte) << r.box;
    // Every one-decimal value a box can hold gives back its own tenths.
    for (int tenths = 1; tenths <= 240; ++tenths)
        EXPECT_EQ(qByteFromBox(QString::number(tenths / 10.0, 'f', 1).toDouble()), tenths);
    for (int tenths = -120; tenths <= 120; ++tenths)
        EXPECT_EQ(gainByteFromBox(QString::number(tenths / 10.0, 'f', 1).toDouble()), tenths + 120);

    EXPECT_EQ(freqWordFromBox(1000), 1000);
    // A frequency is cut to whole numbers, not rounded. The limit of 20000 has to be applied
    // before the value is narrowed: 70000 forced into 16 bits would come out as 4464.
    EXPECT_EQ(freqWordFromBox(999.99), 999);
    EXPECT_EQ(freqWordFromBox(20000), 20000);
    EXPECT_EQ(freqWordFromBox(70000), 20000) << "never wraps in the 16-bit word";
    // The smallest Q a box can store is 1, for 0.1, so 0 is raised to it. NaN in the gain box
    // gives 0, the lowest gain, whereas NaN from the slider gives 240.
    EXPECT_EQ(qByteFromBox(0), 1);
    EXPECT_EQ(qByteFromBox(99), 240);
    EXPECT_EQ(gainByteFromBox(30), 240);
    EXPECT_EQ(gainByteFromBox(std::numeric_limits<double>::quiet_NaN()), 0);

    EXPECT_DOUBLE_EQ(qBoxFromByte(199), 19.9);
    EXPECT_DOUBLE_EQ(gainBoxFromByte(125), 0.5);
    EXPECT_DOUBLE_EQ(gainBoxFromByte(0), -12);
    EXPECT_EQ(eqQText(199), "19.9");
    // The texts do not clamp: a Q byte of 0 reads "0" although no box value stores it, and a
    // frequency word of 65535 reads in full.
    EXPECT_EQ(eqQText(0), "0");
    EXPECT_EQ(eqFreqText(65535), "65535");
}

TEST(EqLogic, PartnersTypesAndTheEditStep)
{
    // Partners lie five bands apart, one in each half. Taking the partner twice must lead back to
    // the start, or a linked edit would depend on which band led.
    for (int b = 0; b < kEqBands; ++b) {
        EXPECT_EQ(eqPartnerBand(eqPartnerBand(b)), b);
        EXPECT_EQ(eqPartnerBand(b) < 5, b >= 5);
    }
    EXPECT_EQ(eqPartnerBand(2), 7);
    EXPECT_EQ(eqTypeName(0), "PEAK");
    EXPECT_EQ(eqTypeName(3), "BAND PASS");
    EXPECT_EQ(eqTypeName(6), "HIGH SHELF");
    EXPECT_EQ(eqTypeName(7), kEqUnknownTypeName) << "no read past the table";
    EXPECT_EQ(eqTypeName(255), kEqUnknownTypeName);

    TPresetConfig p{};
    // Bypass is 3 to show that any non-zero value counts as bypassed. The call then returns 1
    // because it switched the block on, and it stores exactly 0 in Bypass and 1 in Index.
    p.EQ.Bypass = 3;
    p.EQ.Index = 9;
    EXPECT_EQ(applyEqGainSlider(p, 4, 0, true), 1);
    EXPECT_EQ(p.EQ.Gain[4], 240);
    EXPECT_EQ(p.EQ.Gain[9], 240);
    EXPECT_EQ(p.EQ.Index, 1);
    EXPECT_EQ(p.EQ.Bypass, 0);
    // The block is on by now, so the edit step returns 0. Without the link the partner, band 4,
    // keeps its frequency of 0.
    EXPECT_EQ(applyEqBandFreq(p, 9, 440, false), 0);
    EXPECT_EQ(p.EQ.Freq[9], 440);
    EXPECT_EQ(p.EQ.Freq[4], 0);

    // Bands and types that name nothing write nothing.
    p.EQ.Bypass = 1;
    const TPresetConfig bypassed = p;
    EXPECT_EQ(applyEqBandType(p, 10, 1, true), 0);
    EXPECT_EQ(applyEqBandType(p, 0, 7, true), 0);
    EXPECT_EQ(applyEqGainSlider(p, -1, 3, false), 0);
    EXPECT_TRUE(p == bypassed);
}

// ---- the page -------------------------------------------------------------------

void prepareEq(TPresetConfig& p)
{
    // Index 7 and Bypass 1 make the switch-on step visible in both bytes. Left and right differ in
    // level and mix, so a linked copy shows. Level 20 appears as slider 10 and "5 dB", level 9 as
    // slider 21 and "-6 dB".
    auto& eq = p.EQ;
    eq.Index = 7;
    eq.Bypass = 1;
    eq.Level[0] = 20, eq.Level[1] = 9;
    eq.Mix[0] = 80, eq.Mix[1] = 35;
    for (int b = 0; b < kEqBands; ++b) {
        eq.Freq[b] = static_cast<std::uint16_t>(100 + 1000 * b);
        eq.Q[b] = static_cast<Byte>(5 + b);
        // Steps of 10 put the sliders on whole decibels: band 0 has (240 - 60) / 10 = 18 and band
        // 9 has (240 - 150) / 10 = 9.
        eq.Gain[b] = static_cast<Byte>(60 + 10 * b);  // sliders at 18, 17, ... 9
        eq.Types[b] = static_cast<Byte>(b % 7);
    }
    // The padding gets non-zero values so that an edit which cleared or overran it would be caught
    // by the byte comparison.
    for (int i = 0; i < 8; ++i)
        eq.pad[i] = static_cast<Byte>(0xA0 + i);
}

// In this table and those that follow, the position is the band number. The names don't run in
// order, so they can't be derived: band 1 is TrackBar34 and band 2 is TrackBar33. Bands 0 to 4 are
// the left output, bands 5 to 9 the right.
constexpr std::array<const char*, kEqBands> kSliders{"TrackBar30", "TrackBar34", "TrackBar33", "TrackBar32", "TrackBar31",
                                                     "TrackBar26", "TrackBar25", "TrackBar27", "TrackBar28", "TrackBar29"};
constexpr std::array<const char*, kEqBands> kGainTexts{"Label509", "Label552", "Label543", "Label538", "Label514",
                                                       "Label548", "Label517", "Label525", "Label530", "Label535"};
constexpr std::array<const char*, kEqBands> kIcons{"Path144", "Path172", "Path170", "Path168", "Path164",
                                                   "Path192", "Path173", "Path175", "Path176", "Path191"};
constexpr std::array<const char*, kEqBands> kTypeTexts{"Label513", "Label578", "Label547", "Label542", "Label537",
                                                       "Label551", "Label520", "Label529", "Label534", "Label544"};
constexpr std::array<const char*, kEqBands> kFreqTexts{"Label510", "Label576", "Label545", "Label539", "Label515",
                                                       "Label549", "Label518", "Label526", "Label531", "Label536"};
constexpr std::array<const char*, kEqBands> kQTexts{"Label511", "Label577", "Label546", "Label541", "Label516",
                                                    "Label550", "Label519", "Label527", "Label533", "Label540"};
constexpr std::array<const char*, kEqBands> kAreas{"Layout605", "Layout772", "Layout767", "Layout742", "Layout673",
                                                   "Layout758", "Layout676", "Layout751", "Layout756", "Layout777"};
// These two tables are indexed by filter type, not by band. Entry 3 is the area and the icon for
// BAND PASS.
constexpr std::array<const char*, kEqTypeCount> kTypeAreas{"Layout863", "Layout834", "Layout830", "Layout854",
                                                           "Layout851", "Layout842", "Layout845"};
constexpr std::array<const char*, kEqTypeCount> kTypeIcons{"Path216", "Path188", "Path174", "Path206",
                                                           "Path204", "Path195", "Path196"};

// The first pair is the fill of a type icon when chosen and when not. The second pair is the
// colour of the block's circle in the chain when on and when bypassed.
const QColor kLit = QColor::fromRgba(0xFF00BDFC);
const QColor kDim = QColor::fromRgba(0xFF293540);
const QColor kCircleOn = QColor::fromRgba(0xFF00BFFF);
const QColor kCircleOff = QColor::fromRgba(0xFF859094);

// Starts the view with the prepared block and opens the EQ page. The overlay callback only records
// the page it is asked to show, so a test can tell opening a band from refilling the open editor.
class EqPageTest : public EffectPageTest {
protected:
    void SetUp() override
    {
        startView(prepareEq);
        click(find<QRadioButton>("RadioButton11"));
        editor()->setShowOverlay([this](QWidget* page) {
            ++overlayShows;
            shownPage = page;
        });
        state.BlockFrameFlag.store(7);  // neither 0 nor 1: shows whether a handler wrote it
    }
    EqTrackBar* slider(const char* name) { return find<EqTrackBar>(name); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    QCheckBox* onBox() { return find<QCheckBox>("cbEQ"); }
    QCheckBox* linkBox() { return find<QCheckBox>("cnEqLink"); }
    EqBandEditor* editor() { return find<EqBandEditor>("tabEQUvals"); }
    QDoubleSpinBox* box(const char* name) { return find<QDoubleSpinBox>(name); }

    // Counts the change events of the page's sliders and knobs that arrive unguarded.
    int countUnguardedChanges()
    {
        auto counter = std::make_shared<int>(0);
        for (auto* s : view->page("tabEQ")->findChildren<EqTrackBar*>())
            QObject::connect(s, &QSlider::valueChanged, [this, counter] { *counter += state.UIUpdating.load() ? 0 : 1; });
        for (auto* k : view->page("tabEQ")->findChildren<KnobWidget*>())
            QObject::connect(k, &KnobWidget::changed, [this, counter] { *counter += state.UIUpdating.load() ? 0 : 1; });
        counters_.push_back(counter);
        return static_cast<int>(counters_.size()) - 1;
    }
    int unguarded(int counter) const { return *counters_[static_cast<std::size_t>(counter)]; }

    static void doubleClick(QWidget* w)
    {
        // Only the double-click event is sent, with no press or release around it, so the slider
        // can't move because of a press. Delivery is synchronous, which lets the event live on the
        // stack.
        const QPointF local = QRectF(w->rect()).center();
        QMouseEvent event(QEvent::MouseButtonDblClick, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    int overlayShows = 0;
    QWidget* shownPage = nullptr;
    std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(EqPageTest, FillerShowsTheBlock)
{
    ASSERT_EQ(fxPage(), "tabEQ");
    EXPECT_FALSE(onBox()->isChecked());
    EXPECT_FALSE(linkBox()->isChecked());
    for (int b = 0; b < kEqBands; ++b) {
        const auto at = static_cast<std::size_t>(b);
        // The prepared gain is 60 + 10 * b, so the slider shows 18 - b and the text shows b - 6
        // decibels. Band 0 reads 18 and "-6 dB".
        EXPECT_DOUBLE_EQ(slider(kSliders[at])->Value(), 18 - b) << b;
        EXPECT_EQ(label(kGainTexts[at]), QString::number(-6 + b) + " dB");
        EXPECT_EQ(label(kFreqTexts[at]), QString::number(100 + 1000 * b));
        EXPECT_EQ(label(kQTexts[at]), QString::number((5 + b) / 10.0));
        EXPECT_EQ(label(kTypeTexts[at]), QString::fromLatin1(kEqTypeNames[static_cast<std::size_t>(b % 7)].data()));
        EXPECT_EQ(find<EqIcon>(kIcons[at])->shape(), b % 7);
    }
    EXPECT_DOUBLE_EQ(slider("TrackBar23")->Value(), 10);
    EXPECT_DOUBLE_EQ(slider("TrackBar24")->Value(), 21);
    EXPECT_EQ(label("Label505"), "5 dB");
    EXPECT_EQ(label("Label521"), "-6 dB");
    EXPECT_FLOAT_EQ(knob("Knob108")->Kvalue(), 80);
    EXPECT_FLOAT_EQ(knob("Knob109")->Kvalue(), 35);
    EXPECT_EQ(circle("Circle4"), kCircleOff);
    // The filler sets the guard while it works. If it were left set, every later edit would be
    // ignored.
    EXPECT_FALSE(state.UIUpdating.load());
}

// A row names a slider or knob, the value to give it and the bytes that must result. Offsets count
// from the start of the preset.
struct EqControlRow {
    const char* control;
    double value;
    std::vector<std::pair<int, int>> bytes;  // besides Index := 1 and Bypass := 0
};

// GoogleTest picks this up by argument-dependent lookup to name the failing row.
void PrintTo(const EqControlRow& row, std::ostream* os) { *os << row.control << " at " << row.value; }

class EqControlToBytes : public EqPageTest, public ::testing::WithParamInterface<EqControlRow> {};

TEST_P(EqControlToBytes, WritesItsBytesAndSwitchesTheBlockOn)
{
    const auto& row = GetParam();
    const TPresetConfig before = preset();
    // The name's prefix tells the two kinds of control apart: knobs take a float, and the rest are
    // sliders.
    if (QString::fromLatin1(row.control).startsWith("Knob"))
        knob(row.control)->SetKvalue(static_cast<float>(row.value));
    else
        slider(row.control)->SetValue(row.value);

    // The row is const and shared, so its byte list is copied before the two bytes that every edit
    // writes are added.
    auto expected = row.bytes;
    expected.emplace_back(kIndex, 1);
    expected.emplace_back(kBypass, 0);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), expected));
    // The flag was 7 before the edit and the block was bypassed, so 1 proves both that the handler
    // stored it and that it saw the switch-on.
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_TRUE(onBox()->isChecked());
    EXPECT_EQ(circle("Circle4"), kCircleOn);
    EXPECT_EQ(fxPage(), "tabEQ");
}

// Gain rows follow 240 - 10 * slider, so slider 5 gives 190. Level rows follow 30 - slider, and
// the mix knobs store their value directly. Each value differs from the prepared one, so every row
// raises a change.
INSTANTIATE_TEST_SUITE_P(Eq, EqControlToBytes,
    ::testing::Values(EqControlRow{"TrackBar30", 0, {{kGain + 0, 240}}}, EqControlRow{"TrackBar34", 12, {{kGain + 1, 120}}},
                      EqControlRow{"TrackBar33", 24, {{kGain + 2, 0}}}, EqControlRow{"TrackBar32", 5, {{kGain + 3, 190}}},
                      EqControlRow{"TrackBar31", 1, {{kGain + 4, 230}}}, EqControlRow{"TrackBar26", 12, {{kGain + 5, 120}}},
                      EqControlRow{"TrackBar25", 0, {{kGain + 6, 240}}}, EqControlRow{"TrackBar27", 23, {{kGain + 7, 10}}},
                      EqControlRow{"TrackBar28", 2, {{kGain + 8, 220}}}, EqControlRow{"TrackBar29", 24, {{kGain + 9, 0}}},
                      // Each output handler rewrites both bytes of its output.
                      EqControlRow{"TrackBar23", 0, {{kLevel, 30}}}, EqControlRow{"TrackBar23", 30, {{kLevel, 0}}},
                      EqControlRow{"TrackBar24", 15, {{kLevel + 1, 15}}}, EqControlRow{"Knob108", 40, {{kMix, 40}}},
                      EqControlRow{"Knob109", 100, {{kMix + 1, 100}}}, EqControlRow{"Knob109", 0, {{kMix + 1, 0}}}));

TEST_F(EqPageTest, GainAndLevelTextsFollowTheSliders)
{
    slider("TrackBar33")->SetValue(0);
    EXPECT_EQ(label("Label543"), "12 dB");
    slider("TrackBar33")->SetValue(24);
    EXPECT_EQ(label("Label543"), "-12 dB");
    slider("TrackBar33")->SetValue(12);
    EXPECT_EQ(label("Label543"), "0 dB");
    slider("TrackBar24")->SetValue(0);
    EXPECT_EQ(label("Label521"), "15 dB");
    slider("TrackBar24")->SetValue(30);
    EXPECT_EQ(label("Label521"), "-15 dB");
    // The left level text must still show the prepared 5 dB, as the moves above were of the right
    // level with no link set.
    EXPECT_EQ(label("Label505"), "5 dB");
}

TEST_F(EqPageTest, SecondEditStoresFlagZero)
{
    // The first edit finds the block bypassed and stores 1. The second finds it on and has to
    // overwrite that with 0, even though it comes from another control.
    slider("TrackBar30")->SetValue(3);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    knob("Knob109")->SetKvalue(12);
    EXPECT_EQ(state.BlockFrameFlag.load(), 0);
}

TEST_F(EqPageTest, LinkedBandsMoveTogetherBothWays)
{
    linkBox()->setChecked(true);
    const int counter = countUnguardedChanges();
    const TPresetConfig before = preset();

    // Slider 4 gives 240 - 40 = 200 for bands 2 and 7. The count of 1 is the moved slider itself;
    // the partner must move only while the guard is set, or it would start an edit of its own.
    slider("TrackBar33")->SetValue(4);  // band 2
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kIndex, 1}, {kBypass, 0}, {kGain + 2, 200}, {kGain + 7, 200}}));
    EXPECT_DOUBLE_EQ(slider("TrackBar27")->Value(), 4);
    EXPECT_EQ(label("Label525"), "8 dB");
    EXPECT_EQ(unguarded(counter), 1) << "the partner's handler does not run";

    // The link works from the right half too: slider 20 gives byte 40 in both bands. The flag is 0
    // now because the previous move had already switched the block on.
    slider("TrackBar27")->SetValue(20);  // band 7 drags band 2
    EXPECT_EQ(presetByte(kGain + 2), 40);
    EXPECT_EQ(presetByte(kGain + 7), 40);
    EXPECT_DOUBLE_EQ(slider("TrackBar33")->Value(), 20);
    EXPECT_EQ(unguarded(counter), 2);
    EXPECT_EQ(state.BlockFrameFlag.load(), 0);

    // Once the link is off, band 2 goes to 240 - 60 = 180 while band 7 keeps the 40 from the last
    // linked move.
    linkBox()->setChecked(false);
    slider("TrackBar33")->SetValue(6);
    EXPECT_EQ(presetByte(kGain + 2), 180);
    EXPECT_EQ(presetByte(kGain + 7), 40);
}

TEST_F(EqPageTest, LinkedDryWetCarriesTheWholeOutput)
{
    linkBox()->setChecked(true);
    const int counter = countUnguardedChanges();
    const TPresetConfig before = preset();

    knob("Knob108")->SetKvalue(55);
    // Moving one mix knob carries the level along as well: the right output takes 55 and also the
    // left level of 20, in place of its own 9. The left level byte is rewritten with the same
    // value, so it isn't listed.
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{kIndex, 1}, {kBypass, 0}, {kMix, 55}, {kMix + 1, 55}, {kLevel + 1, 20}}));
    EXPECT_DOUBLE_EQ(slider("TrackBar24")->Value(), 10);
    EXPECT_FLOAT_EQ(knob("Knob109")->Kvalue(), 55);
    EXPECT_EQ(label("Label521"), "5 dB");
    EXPECT_EQ(unguarded(counter), 1);

    // Leading from the right, slider 27 gives 30 - 27 = 3 for both levels, shown as -12 dB. The
    // mix stays at the shared 55.
    slider("TrackBar24")->SetValue(27);
    EXPECT_EQ(presetByte(kLevel), 3);
    EXPECT_EQ(presetByte(kLevel + 1), 3);
    EXPECT_EQ(presetByte(kMix), 55);
    EXPECT_DOUBLE_EQ(slider("TrackBar23")->Value(), 27);
    EXPECT_EQ(label("Label505"), "-12 dB");
}

TEST_F(EqPageTest, TickingTheLinkBoxWritesNothing)
{
    const TPresetConfig before = preset();
    linkBox()->setChecked(true);
    linkBox()->setChecked(false);
    EXPECT_TRUE(preset() == before);
    // Ticking must not pull the two halves together, and the flag still holding 7 shows that no
    // edit step ran, not even one that wrote equal bytes.
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

TEST_F(EqPageTest, DoubleClickResetsThroughTheSlidersOwnChange)
{
    // The first move puts the slider at 12, which is its reset value of 0 dB. It also switches the
    // block on, so Index and Bypass are missing from the changes expected further down.
    slider("TrackBar31")->SetValue(12);
    const TPresetConfig atZero = preset();
    state.BlockFrameFlag.store(7);
    doubleClick(slider("TrackBar31"));
    EXPECT_TRUE(preset() == atZero) << "a slider at its reset value raises no change";
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);

    linkBox()->setChecked(true);
    const TPresetConfig before = preset();
    // The reset moves the slider, and the slider's change event does the rest, so the link applies
    // as well: gain 140 of band 8 and gain 90 of band 3 both become 120.
    doubleClick(slider("TrackBar28"));  // band 8, linked to band 3
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kGain + 8, 120}, {kGain + 3, 120}}));
    EXPECT_DOUBLE_EQ(slider("TrackBar32")->Value(), 12);

    doubleClick(slider("TrackBar23"));
    EXPECT_EQ(presetByte(kLevel), 15);
    EXPECT_EQ(presetByte(kLevel + 1), 15);
    EXPECT_EQ(label("Label505"), "0 dB");
}

TEST_F(EqPageTest, AGestureResetsTheLeftOutputsSliders)
{
    // The gesture event is built by hand and sent straight to the widget, so the test needs no
    // touch input and no waiting time.
    auto gesture = [](QWidget* w) {
        QTapAndHoldGesture hold;
        QGestureEvent event(QList<QGesture*>{&hold});
        QApplication::sendEvent(w, &event);
    };
    const TPresetConfig before = preset();
    // Neither of these two sliders stands at its reset value: band 5 has gain 110 and the right
    // level is 9. A reset would therefore change a byte and be noticed.
    gesture(slider("TrackBar26"));  // the right bands and level have none
    gesture(slider("TrackBar24"));
    EXPECT_TRUE(preset() == before);

    // Band 2 goes from 80 to 120 and the left level from 20 to 15. The first of the two also
    // switches the block on.
    gesture(slider("TrackBar33"));
    gesture(slider("TrackBar23"));
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kIndex, 1}, {kBypass, 0}, {kGain + 2, 120}, {kLevel, 15}}));
    EXPECT_DOUBLE_EQ(slider("TrackBar33")->Value(), 12);
}

TEST_F(EqPageTest, OnBoxWritesBypassOnlyAndALaterEditSetsIndex)
{
    onBox()->setChecked(true);
    EXPECT_EQ(presetByte(kBypass), 0);
    EXPECT_EQ(presetByte(kIndex), 7) << "the on box leaves Index";
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(circle("Circle4"), kCircleOn);

    const TPresetConfig before = preset();
    onBox()->setChecked(false);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kBypass, 1}}));
    EXPECT_EQ(circle("Circle4"), kCircleOff);

    // The block was bypassed again just above, so this edit has to report the switch-on a second
    // time with flag 1. It is also the first to replace Index 7.
    slider("TrackBar28")->SetValue(0);
    EXPECT_EQ(presetByte(kIndex), 1);
    EXPECT_EQ(presetByte(kBypass), 0);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
}

TEST_F(EqPageTest, HandlersIgnoreChangesWhileControlsAreFilled)
{
    const TPresetConfig before = preset();
    // With the guard set, each kind of control is changed: a band slider, a level slider, a knob,
    // the on box, a number box and a type button. The flag is checked too, because a handler could
    // store it without altering a byte.
    state.UIUpdating.store(true);
    slider("TrackBar30")->SetValue(0);
    slider("TrackBar24")->SetValue(0);
    knob("Knob108")->SetKvalue(3);
    onBox()->setChecked(true);
    box("NumberBox1")->setValue(5000);
    click(find(kTypeAreas[4]));
    state.UIUpdating.store(false);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

TEST_F(EqPageTest, HalfStepGainShowsWithoutAWrite)
{
    // Byte 125 is 0.5 dB, which lies between the whole decibels of the slider. Were the slider to
    // round it while being filled, it would show 11 or 12 in place of 11.5.
    editImages([](LinkImages& im) { im.Preset.EQ.Gain[3] = 125; });
    const TPresetConfig before = preset();
    const int counter = countUnguardedChanges();
    view->RefreshPage(3);
    EXPECT_DOUBLE_EQ(slider("TrackBar32")->Value(), 11.5);
    EXPECT_EQ(label("Label538"), "0.5 dB");
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(unguarded(counter), 0);
}

TEST_F(EqPageTest, RefreshWritesNoByteEvenFromOutOfRangeBytes)
{
    const int counter = countUnguardedChanges();
    editImages([](LinkImages& im) {
        auto& eq = im.Preset.EQ;
        eq.Bypass = 0;
        // These values lie outside what the controls can show. Level 200 converts to slider 30 -
        // 200 = -170 and is held at 0, while its text still reads 200 - 15 = 185 dB.
        eq.Level[0] = 200, eq.Level[1] = 255, eq.Mix[0] = 255, eq.Mix[1] = 101;
        eq.Gain[0] = 250, eq.Gain[5] = 255;
        eq.Types[0] = 7, eq.Types[9] = 255;
        eq.Q[0] = 0, eq.Q[1] = 255;
        eq.Freq[0] = 65535, eq.Freq[1] = 20001;
    });
    const TPresetConfig before = preset();

    view->RefreshPage(3);
    // The controls now hold clamped values that no longer match the bytes. A repeated refresh must
    // not treat the difference as an edit.
    view->RefreshPage(3);
    view->RefreshPage(255);

    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(unguarded(counter), 0);
    EXPECT_FALSE(state.UIUpdating.load());
    EXPECT_TRUE(onBox()->isChecked());
    EXPECT_DOUBLE_EQ(slider("TrackBar30")->Value(), 0) << "the slider clamps what it cannot show";
    EXPECT_EQ(label("Label509"), "13 dB") << "the text shows the byte as converted";
    EXPECT_EQ(label("Label548"), "13.5 dB");
    EXPECT_DOUBLE_EQ(slider("TrackBar23")->Value(), 0);
    EXPECT_EQ(label("Label505"), "185 dB");
    EXPECT_EQ(label("Label521"), "240 dB");
    EXPECT_FLOAT_EQ(knob("Knob108")->Kvalue(), 100);
    EXPECT_EQ(label("Label513"), "?");
    EXPECT_EQ(label("Label544"), "?");
    EXPECT_EQ(find<EqIcon>("Path144")->shape(), 0) << "an unknown type leaves the icon as it was";
    // Band 9 was prepared with type 9 % 7 = 2, so its icon keeps shape 2 while its text turns to
    // "?".
    EXPECT_EQ(find<EqIcon>("Path191")->shape(), 2);
    EXPECT_EQ(label("Label511"), "0");
    EXPECT_EQ(label("Label577"), "25.5");
    EXPECT_EQ(label("Label510"), "65535");

    // The band editor shows them clamped and writes nothing back either.
    click(find(kAreas[1]));
    EXPECT_DOUBLE_EQ(box("NumberBox2")->value(), 24);
    EXPECT_DOUBLE_EQ(box("NumberBox1")->value(), 20000);
    click(find(kAreas[5]));
    EXPECT_DOUBLE_EQ(box("NumberBox10")->value(), 12);
    click(find(kAreas[0]));
    EXPECT_DOUBLE_EQ(box("NumberBox1")->value(), 20000);
    EXPECT_DOUBLE_EQ(box("NumberBox2")->value(), 0.1);
    EXPECT_DOUBLE_EQ(box("NumberBox10")->value(), 12);
    for (const char* icon : kTypeIcons)
        EXPECT_EQ(find<EqIcon>(icon)->fillColor(), kDim) << "type 7 lights no button";
    EXPECT_TRUE(preset() == before);

    // A later move of a LEVEL slider writes the knob's clamped mix with it.
    slider("TrackBar23")->SetValue(15);
    EXPECT_EQ(presetByte(kLevel), 15);
    EXPECT_EQ(presetByte(kMix), 100);
}

TEST_F(EqPageTest, ThePlayerMovesASliderInWholeDecibels)
{
    editImages([](LinkImages& im) { im.Preset.EQ.Gain[0] = 125; });
    view->RefreshPage(3);
    EqTrackBar* s = slider("TrackBar30");
    ASSERT_DOUBLE_EQ(s->Value(), 11.5);

    // The slider starts at 11.5. A step of exactly one would give 12.5, still between decibels, so
    // the step has to land on the whole value 13, which is byte 240 - 130 = 110.
    s->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // one step down: -0.5 dB lands on -1 dB
    EXPECT_DOUBLE_EQ(s->Value(), 13);
    EXPECT_EQ(presetByte(kGain), 110);

    s->setSliderDown(true);
    // The slider's integer position counts tenths, so 37 means 3.7. It settles on the nearest
    // whole step, 4, and that gives byte 200 and 8 dB.
    s->setSliderPosition(37);  // a drag stops between steps
    s->setSliderDown(false);
    EXPECT_DOUBLE_EQ(s->Value(), 4);
    EXPECT_EQ(presetByte(kGain), 200);
    EXPECT_EQ(label("Label509"), "8 dB");
}

TEST_F(EqPageTest, AnotherPresetsMixComesBackUnchangedWithALevelMove)
{
    editImages([](LinkImages& im) { im.Preset.EQ.Mix[0] = 12, im.Preset.EQ.Mix[1] = 88; });
    // A level move also writes the mix shown on the knob. Without this refresh the knobs would
    // still hold 80 and 35, and the moves below would store those over 12 and 88.
    view->RefreshPage(3);
    slider("TrackBar23")->SetValue(14);
    slider("TrackBar24")->SetValue(16);
    EXPECT_EQ(presetByte(kMix), 12);
    EXPECT_EQ(presetByte(kMix + 1), 88);
    EXPECT_EQ(presetByte(kLevel), 16);
    EXPECT_EQ(presetByte(kLevel + 1), 14);
}

// ---- the band editor -------------------------------------------------------------

TEST_F(EqPageTest, OpeningABandShowsItAndWritesNothing)
{
    // Band 7 gets a type that differs from its prepared 0 and a gain on a half decibel: (115 -
    // 120) / 10 = -0.5. Its prepared frequency is 7100 and its Q byte 12, shown as 1.2.
    editImages([](LinkImages& im) {
        im.Preset.EQ.Types[7] = 3;
        im.Preset.EQ.Gain[7] = 115;
    });
    const TPresetConfig before = preset();
    click(find(kAreas[7]));
    EXPECT_EQ(overlayShows, 1);
    EXPECT_EQ(shownPage, editor());
    EXPECT_EQ(editor()->band(), 7);
    for (int t = 0; t < kEqTypeCount; ++t)
        EXPECT_EQ(find<EqIcon>(kTypeIcons[static_cast<std::size_t>(t)])->fillColor(), t == 3 ? kLit : kDim) << t;
    EXPECT_DOUBLE_EQ(box("NumberBox1")->value(), 7100);
    EXPECT_DOUBLE_EQ(box("NumberBox2")->value(), 1.2);
    EXPECT_DOUBLE_EQ(box("NumberBox10")->value(), -0.5);

    // Going from one band to another refills boxes that already hold values. Those changes must
    // not be taken for edits of either band.
    click(find(kAreas[6]));
    click(find(kAreas[2]));
    EXPECT_EQ(editor()->band(), 2);
    EXPECT_DOUBLE_EQ(box("NumberBox1")->value(), 2100);
    EXPECT_TRUE(preset() == before) << "opening bands writes nothing, also while the EQ is bypassed";
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

TEST_F(EqPageTest, FrequencyGoesToThePartnerOnlyWhenLinked)
{
    click(find(kAreas[2]));
    TPresetConfig before = preset();
    box("NumberBox1")->setValue(1000);
    // Each frequency takes two bytes, low byte first, so band 2 starts at kFreq + 4. 1000 is
    // 0x03E8, which gives 0xE8 and then 0x03.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kIndex, 1}, {kBypass, 0}, {kFreq + 4, 0xE8}, {kFreq + 5, 0x03}}));
    EXPECT_EQ(label("Label545"), "1000");
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);

    linkBox()->setChecked(true);
    before = preset();
    box("NumberBox1")->setValue(20000);
    // 20000 is 0x4E20. The partner, band 7, starts at kFreq + 14. Index and Bypass are not listed
    // because the unlinked edit had already set them.
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{kFreq + 4, 0x20}, {kFreq + 5, 0x4E}, {kFreq + 14, 0x20}, {kFreq + 15, 0x4E}}));
    EXPECT_EQ(label("Label526"), "20000");
    EXPECT_EQ(state.BlockFrameFlag.load(), 0);
}

// The offset is the start of the Q or gain array. The test adds 4 and 9 to it for the two linked
// bands.
struct BoxRow {
    const char* box;
    double value;
    int byteOffset;  // within the band's field array
    int expected;
    const char* pageText;  // the band's text on the EQ page
};

void PrintTo(const BoxRow& row, std::ostream* os) { *os << row.box << " = " << row.value; }

class EqBandBox : public EqPageTest, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(EqBandBox, StoresTheTypedTenths)
{
    const auto& row = GetParam();
    // Band 4 is opened before the link is ticked, so the open editor has to look at the link box
    // at the moment of the edit rather than when the band was opened.
    click(find(kAreas[4]));
    linkBox()->setChecked(true);
    const TPresetConfig before = preset();
    box(row.box)->setValue(row.value);
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{kIndex, 1}, {kBypass, 0}, {row.byteOffset + 4, row.expected},
                                  {row.byteOffset + 9, row.expected}}));
    const bool gain = row.byteOffset == kGain;
    EXPECT_EQ(label(gain ? kGainTexts[4] : kQTexts[4]), row.pageText);
    EXPECT_EQ(label(gain ? kGainTexts[9] : kQTexts[9]), row.pageText);
    // Only the gain has a slider on the page; Q appears there as text alone.
    if (gain) {
        EXPECT_DOUBLE_EQ(slider(kSliders[4])->Value(), (240 - row.expected) / 10.0);
    }
    EXPECT_TRUE(onBox()->isChecked());
    EXPECT_EQ(circle("Circle4"), kCircleOn) << "the chain follows a band edit at once";
}

// Q rows store value * 10, gain rows (value + 12) * 10, so -0.5 gives 115. They cover both ends of
// each box and the fractions around zero, and all differ from the prepared bytes of bands 4 and 9.
INSTANTIATE_TEST_SUITE_P(Eq, EqBandBox,
    ::testing::Values(BoxRow{"NumberBox2", 0.1, kQ, 1, "0.1"}, BoxRow{"NumberBox2", 0.7, kQ, 7, "0.7"},
                      BoxRow{"NumberBox2", 24, kQ, 240, "24"}, BoxRow{"NumberBox10", -12, kGain, 0, "-12 dB"},
                      BoxRow{"NumberBox10", -0.5, kGain, 115, "-0.5 dB"}, BoxRow{"NumberBox10", 0, kGain, 120, "0 dB"},
                      BoxRow{"NumberBox10", 0.5, kGain, 125, "0.5 dB"}, BoxRow{"NumberBox10", 12, kGain, 240, "12 dB"}));

TEST_F(EqPageTest, ChoosingATypeSwitchesTheEqOn)
{
    click(find(kAreas[8]));
    const TPresetConfig before = preset();
    click(find(kTypeAreas[6]));  // HIGH SHELF
    // Band 8 was prepared with type 8 % 7 = 1, so 6 is a real change. The icon of type 1 has to go
    // dark as the new one lights up.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kIndex, 1}, {kBypass, 0}, {kTypes + 8, 6}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_TRUE(onBox()->isChecked());
    EXPECT_EQ(label("Label534"), "HIGH SHELF");
    EXPECT_EQ(find<EqIcon>("Path176")->shape(), 6);
    EXPECT_EQ(find<EqIcon>("Path196")->fillColor(), kLit);
    EXPECT_EQ(find<EqIcon>(kTypeIcons[8 % 7])->fillColor(), kDim);
    EXPECT_EQ(circle("Circle4"), kCircleOn);
    EXPECT_EQ(fxPage(), "tabEQ");
    EXPECT_EQ(overlayShows, 1) << "an edit refills the open editor, it does not slide it in again";
}

TEST_F(EqPageTest, TheSameTypeAgainStillRunsTheEditStepAndTheLink)
{
    // Band 3 already has the type that is clicked, so no change of value triggers the edit. The
    // click itself has to switch the block on and carry type 4 to band 8, which had type 1.
    editImages([](LinkImages& im) { im.Preset.EQ.Types[3] = 4; });
    click(find(kAreas[3]));
    linkBox()->setChecked(true);
    const TPresetConfig before = preset();
    click(find(kTypeAreas[4]));
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kIndex, 1}, {kBypass, 0}, {kTypes + 8, 4}}));
    EXPECT_EQ(label("Label534"), "NOTCH");
}

TEST_F(EqPageTest, TypedDigitsCountOnlyOnceEntered)
{
    click(find(kAreas[1]));
    const TPresetConfig before = preset();
    QDoubleSpinBox* freq = box("NumberBox1");
    freq->setFocus();
    // Selecting the old text makes the typed digits replace it instead of being added to it.
    freq->selectAll();
    QTest::keyClicks(freq, "1500");
    EXPECT_TRUE(preset() == before) << "1, 15 and 150 are no values of the player's";
    QTest::keyClick(freq, Qt::Key_Return);
    // 1500 is 0x05DC, stored low byte first at kFreq + 2 for band 1. If each key had counted, the
    // block would already have been switched on by the first digit.
    EXPECT_EQ(preset().EQ.Freq[1], 1500);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{kIndex, 1}, {kBypass, 0}, {kFreq + 2, 0xDC}, {kFreq + 3, 0x05}}));
}

// Typing into a box without Enter, then reaching for another control: the
// value counts, once, for the band it was typed for.
class EqTypedThenElsewhere : public EqPageTest {
protected:
    // Leaves the text in the box without Enter and with the focus still there, so the value is
    // pending when the test goes on to another control.
    void type(const char* boxName, const char* text)
    {
        QDoubleSpinBox* b = box(boxName);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
    }
};

TEST_F(EqTypedThenElsewhere, CloseDropsTheTypedValueAndClosesForGood)
{
    int closes = 0;
    QObject::connect(editor(), &EqBandEditor::closeRequested, [&] { ++closes; });
    click(find(kAreas[3]));
    const TPresetConfig before = preset();
    // The shown text is kept before typing, to check that the close puts the band's own value back
    // rather than just ignoring the typed one.
    const QString shown = box("NumberBox10")->text();
    type("NumberBox10", "0.5");
    click(find("Layout592"));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(preset() == before) << "a value typed and not entered is dropped by the close";
    EXPECT_EQ(box("NumberBox10")->text(), shown) << "the box shows the band's value again";

    // The box losing its focus as the panel goes writes nothing either.
    state.BlockFrameFlag.store(7);
    // A spin box takes over pending text when it loses the focus. The close therefore has to
    // restore the text first, or "0.5" would be stored at this point. The flag of 7 would reveal
    // even a write of equal bytes.
    box("NumberBox10")->clearFocus();
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(overlayShows, 1);
}

TEST_F(EqTypedThenElsewhere, AnotherBandOrTypeTakesTheTypedValueFirst)
{
    click(find(kAreas[1]));
    type("NumberBox10", "3");
    click(find(kAreas[2]));
    // The typed 3 dB gives (3 + 12) * 10 = 150 and has to be stored before the editor switches to
    // band 2. If the switch came first, band 2 would lose its 80, which the box shows as -4.
    EXPECT_EQ(preset().EQ.Gain[1], 150) << "stored for the band it was typed for";
    EXPECT_EQ(preset().EQ.Gain[2], 80);
    EXPECT_EQ(editor()->band(), 2);
    EXPECT_DOUBLE_EQ(box("NumberBox10")->value(), -4.0);

    type("NumberBox2", "0.7");
    click(find(kTypeAreas[3]));
    EXPECT_EQ(preset().EQ.Q[2], 7);
    // Choosing a type refills the boxes, so the pending Q has to be stored first or the refill
    // would replace it with the band's old value.
    EXPECT_EQ(preset().EQ.Types[2], 3);
    EXPECT_DOUBLE_EQ(box("NumberBox2")->value(), 0.7);
}

TEST_F(EqPageTest, OpenEditorFollowsTheBandsSlider)
{
    click(find(kAreas[4]));
    // Slider 9.5 gives byte 240 - 95 = 145, which the open editor shows as (145 - 120) / 10 = 2.5.
    slider(kSliders[4])->SetValue(9.5);  // +2.5 dB
    EXPECT_EQ(preset().EQ.Gain[4], 145);
    EXPECT_DOUBLE_EQ(box("NumberBox10")->value(), 2.5);
    linkBox()->setChecked(true);
    // Band 9 leads and band 4 follows through the link. Byte 100 has to reach the box as -2,
    // although the slider of the open band was not the one moved.
    slider(kSliders[9])->SetValue(14);  // the partner moves band 4 too
    EXPECT_DOUBLE_EQ(box("NumberBox10")->value(), -2.0);
}

// Under a comma locale a "." typed in a box is no group separator, and the
// page's texts keep their ".".
class EqCommaLocale : public EqTypedThenElsewhere {
protected:
    void SetUp() override
    {
        // The locale has to be set before the base class builds the view, since widgets take the
        // default locale when they are created.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EqTypedThenElsewhere::SetUp();
    }
    void TearDown() override
    {
        // The view is torn down first. Then the default goes to the C locale, because the setting
        // belongs to the whole process and would otherwise reach the tests that run later.
        EqTypedThenElsewhere::TearDown();
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(EqCommaLocale, TypedAndShownNumbersUseThePoint)
{
    struct Case {
        const char* box;
        const char* typed;
        int offset;
        int stored;
        const char* pageLabel;
        const char* pageText;
    };
    // The stored values are (0.5 + 12) * 10 = 125, (-2.5 + 12) * 10 = 95, and Q in tenths. For the
    // frequency only the low byte is compared, 1500 & 0xFF, as the offset names a single byte.
    for (const Case& c : {Case{"NumberBox10", "0.5", kGain, 125, kGainTexts[0], "0.5 dB"},
                          Case{"NumberBox10", "-2.5", kGain, 95, kGainTexts[0], "-2.5 dB"},
                          Case{"NumberBox2", "0.7", kQ, 7, kQTexts[0], "0.7"},
                          Case{"NumberBox2", "12.5", kQ, 125, kQTexts[0], "12.5"},
                          Case{"NumberBox1", "1500", kFreq, 1500 & 0xFF, kFreqTexts[0], "1500"}}) {
        click(find(kAreas[0]));
        type(c.box, c.typed);
        QTest::keyClick(box(c.box), Qt::Key_Return);
        EXPECT_EQ(presetByte(c.offset), c.stored) << c.box << " " << c.typed;
        EXPECT_EQ(label(c.pageLabel), c.pageText);
        // The box has to show the number just as it was typed, with a point and without a
        // separator in 1500.
        EXPECT_EQ(box(c.box)->text(), QString::fromLatin1(c.typed));
    }
}

TEST_F(EqPageTest, CloseButtonAsksToHideTheOverlay)
{
    int closes = 0;
    QObject::connect(editor(), &EqBandEditor::closeRequested, [&] { ++closes; });
    // The editor only emits a signal for the close, exactly once per click. The test counts it
    // without having opened a band first.
    click(find("Layout592"));
    EXPECT_EQ(closes, 1);
}

TEST_F(EqPageTest, PresetEditMarksTheViewModifiedUntilSetBack)
{
    click(find(kAreas[0]));
    box("NumberBox10")->setValue(3);
    // The colour is read straight after the edit with no refresh in between, so the band edit
    // itself has to update the mark.
    EXPECT_EQ(view->modifiedMarkColour(), QColor::fromRgba(0xFF00BFFF)) << "the mark follows a band edit at once";
}

}  // namespace
}  // namespace irr::editor
