// The spectrum chart against spectra made up in the test: what a refresh
// copies, which channel it asks for, and how the dB axis is fitted.
#include "irtools/SpectrumChart.h"
#include "signal/SignalLibrary.h"

#include <QComboBox>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPushButton>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <map>

namespace irr::irtools {
namespace {

struct FakeSpectrum {
    std::vector<double> frequencies;
    std::vector<std::vector<double>> channels;  // levels per channel
};

// A spectrum absent from the map has length 0, while copying it out throws through at(), so a
// chart that skips the length check fails the test instead of drawing zeros.
class FakeSource final : public SpectrumSource {
public:
    std::map<int, FakeSpectrum> spectra;
    // Mutable because the interface's read methods are const. Entries stay in call order, which
    // the channel test relies on.
    mutable std::vector<std::pair<int, int>> asked;  // (spectrum, channel)

    int length(int spectrum) const override
    {
        const auto it = spectra.find(spectrum);
        return it == spectra.end() ? 0 : static_cast<int>(it->second.frequencies.size());
    }
    // The copies are unchecked: both spans must have room for as many values as length() reports.
    void levelsAndFrequencies(int spectrum, std::span<double> levels, std::span<double> frequencies,
                              int channel) const override
    {
        asked.emplace_back(spectrum, channel);
        const FakeSpectrum& s = spectra.at(spectrum);
        const auto& chosen = s.channels.at(static_cast<std::size_t>(channel));
        std::copy(chosen.begin(), chosen.end(), levels.begin());
        std::copy(s.frequencies.begin(), s.frequencies.end(), frequencies.begin());
    }
    // The library's own rules for short series and NaN.
    double vectorMin(std::span<const double> values, int count) const override
    {
        return signal::xVectorMin(values, count);
    }
    double vectorMax(std::span<const double> values, int count) const override
    {
        return signal::xVectorMax(values, count);
    }
};

// n points from 10 Hz up; the first n - 100 run between `low` and `high`, the
// last 100 sit at `tail` (below everything, as a spectrum's top end often does).
FakeSpectrum spectrum(int n, double low, double high, double tail, int channels = 1)
{
    FakeSpectrum s;
    for (int i = 0; i < n; ++i)
        s.frequencies.push_back(10.0 + 10.0 * i);
    for (int c = 0; c < channels; ++c) {
        std::vector<double> levels;
        // With n = 150, points 0 to 49 alternate between the two levels and 50 to 149 sit at the
        // tail; with n = 100 every point is tail. Channel c lies c dB lower, so -50 becomes -51 in
        // channel 1.
        for (int i = 0; i < n; ++i) {
            if (i >= n - 100)
                levels.push_back(tail);
            else
                levels.push_back(i % 2 == 0 ? low - c : high - c);
        }
        s.channels.push_back(std::move(levels));
    }
    return s;
}

// A chart wired to its toggles, channel boxes and guard. The source is declared before the chart
// because members are initialised in that order and the chart takes the pointer.
struct ChartRig {
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    SpectrumChart chart{source};
    QPushButton toggles[3];
    QComboBox boxI;
    QComboBox boxII;
    bool guard = false;

    ChartRig()
    {
        for (auto& t : toggles)
            t.setCheckable(true);
        toggles[0].setChecked(true);
        toggles[1].setChecked(true);
        chart.setToggles({&toggles[0], &toggles[1], &toggles[2]});
        boxI.addItems({"Auto", "1", "2"});
        boxII.addItems({"Auto", "1", "2"});
        chart.setChannelBoxes(&boxI, &boxII);
        // The lambda reads the member when it is called, so a test can raise the guard after
        // construction.
        chart.setGuard([this] { return guard; });
    }
    std::pair<double, double> axis() const { return {chart.levelAxis()->min(), chart.levelAxis()->max()}; }
};

TEST(SpectrumChart, HasThreeLineSeriesOverALogFrequencyAxis)
{
    ChartRig rig;
    EXPECT_EQ(rig.chart.objectName(), "Chart1");
    EXPECT_EQ(rig.chart.series(0)->objectName(), "LineSeries1");
    EXPECT_EQ(rig.chart.series(1)->objectName(), "Series3");
    EXPECT_EQ(rig.chart.series(2)->objectName(), "Series4");
    EXPECT_EQ(rig.chart.series(0)->color(), QColor::fromRgba(0xFF0AA7F0));
    EXPECT_EQ(rig.chart.series(1)->color(), QColor::fromRgba(0xFFF5978D));
    EXPECT_EQ(rig.chart.series(2)->color(), QColor::fromRgba(0xFFE6E6E6));
    EXPECT_TRUE(rig.chart.isActive(0));
    EXPECT_TRUE(rig.chart.isActive(1));
    EXPECT_FALSE(rig.chart.isActive(2));
    const QLogValueAxis* bottom = rig.chart.frequencyAxis();
    EXPECT_EQ(bottom->base(), 10.0);
    EXPECT_EQ(bottom->min(), 1.0);
    EXPECT_EQ(bottom->max(), 192000.0);
    EXPECT_TRUE(bottom->labelFormat().endsWith("Hz"));
    EXPECT_TRUE(rig.chart.levelAxis()->labelFormat().endsWith("dB"));
    // This is the range before any refresh; a refresh that finds no data gives -10 to 6 instead.
    EXPECT_EQ(rig.axis(), std::make_pair(-90.0, 6.0));
}

// One load pattern and the axis it must end with; the expected limits include the padding.
struct FitCase {
    const char* name;
    bool loadI;
    bool loadII;
    bool hideI;
    double expectedLow;
    double expectedHigh;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpectrumChartFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(SpectrumChartFit, FitsTheDbAxisToTheShownSeries)
{
    const FitCase c = GetParam();
    ChartRig rig;
    if (c.loadI)
        rig.source->spectra[0] = spectrum(400, -80, -20, -150);
    if (c.loadII)
        rig.source->spectra[1] = spectrum(400, -70, 3, -150);
    rig.chart.refresh();
    // Hiding has to come after the refresh, because filling a series shows it again.
    if (c.hideI) {
        rig.chart.flipActive(0);
        rig.chart.fitAxis();
    }
    EXPECT_EQ(rig.axis(), std::make_pair(c.expectedLow, c.expectedHigh));
}

// For OnlyII the starting pair 0 and 0 is widened by -70 and 3, then padded to -80 and 9. For
// OnlyI the pair is replaced by -80 and -20, so the top is -14 and not 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumChartFit,
    ::testing::Values(
        // 0 dB stays in range: only spectrum I replaces the starting zeros.
        FitCase{"OnlyII", false, true, false, -80, 9}, FitCase{"Nothing", false, false, false, -10, 6},
        FitCase{"OnlyI", true, false, false, -90, -14}, FitCase{"BothShown", true, true, false, -90, 9},
        FitCase{"IHidden", true, true, true, -80, 9}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SpectrumChart, QuietSpectrumIIAloneStillSpans0dB)
{
    ChartRig rig;
    rig.source->spectra[1] = spectrum(400, -80, -20, -150);
    rig.chart.refresh();
    EXPECT_EQ(rig.axis(), std::make_pair(-90.0, 6.0));
}

// Of 150 points the first 50 are fitted, so -40 and -30 give -50 and -24. Counting the tail at
// -190 would pull the bottom to -200.
TEST(SpectrumChart, TheLast100PointsTakeNoPartInTheFit)
{
    ChartRig rig;
    rig.source->spectra[0] = spectrum(150, -40, -30, -190);
    rig.chart.refresh();
    EXPECT_EQ(rig.axis(), std::make_pair(-50.0, -24.0));
    // ... but they are on the chart.
    EXPECT_EQ(rig.chart.levels(0).size(), 150u);
    EXPECT_EQ(rig.chart.series(0)->count(), 150);
}

// This is the boundary: 100 points less the last 100 leave nothing to fit, so the zeros stay and
// are padded. Had the points at -60 counted, the bottom would be -70.
TEST(SpectrumChart, ASeriesOf100PointsOrFewerLeavesTheStartingRange)
{
    ChartRig rig;
    rig.source->spectra[0] = spectrum(100, -40, -30, -60);
    rig.chart.refresh();
    EXPECT_EQ(rig.axis(), std::make_pair(-10.0, 6.0));
}

// Spectrum 4 fills the third series, which starts hidden and is shown by the refresh. Its 12 dB
// sets the top at 18, while spectrum I's -80 sets the bottom at -90. Flipping all three then
// leaves only the starting zeros.
TEST(SpectrumChart, HidingEverySeriesLeavesMinus10To6)
{
    ChartRig rig;
    rig.source->spectra[0] = spectrum(400, -80, -20, -150);
    rig.source->spectra[1] = spectrum(400, -70, 3, -150);
    rig.source->spectra[4] = spectrum(400, -60, 12, -150);
    rig.chart.refresh();
    EXPECT_TRUE(rig.chart.isActive(2));
    EXPECT_EQ(rig.axis(), std::make_pair(-90.0, 18.0));
    for (int i = 0; i < 3; ++i)
        rig.chart.flipActive(i);
    rig.chart.fitAxis();
    EXPECT_EQ(rig.axis(), std::make_pair(-10.0, 6.0));
}

// The series and its toggle are switched off separately here, and one refresh with data must bring
// both back in step.
TEST(SpectrumChart, ARefillShowsAHiddenSeriesAndPressesItsToggle)
{
    ChartRig rig;
    rig.chart.flipActive(1);
    rig.toggles[1].setChecked(false);
    rig.source->spectra[1] = spectrum(300, -50, -10, -90);
    rig.chart.refresh();
    EXPECT_TRUE(rig.chart.isActive(1));
    EXPECT_TRUE(rig.toggles[1].isChecked());
}

// Losing the data is not the same as being hidden: the series has no points but stays active with
// its toggle pressed, and the fit falls back to the starting zeros.
TEST(SpectrumChart, AnEmptiedSpectrumEmptiesItsSeriesAndKeepsItsToggle)
{
    ChartRig rig;
    rig.source->spectra[0] = spectrum(300, -50, -10, -90);
    rig.source->spectra[4] = spectrum(300, -40, -5, -90);
    rig.chart.refresh();
    ASSERT_TRUE(rig.toggles[2].isChecked());
    rig.source->spectra.erase(0);
    rig.source->spectra.erase(4);
    rig.chart.refresh();
    EXPECT_EQ(rig.chart.series(0)->count(), 0);
    EXPECT_EQ(rig.chart.series(2)->count(), 0);
    EXPECT_TRUE(rig.toggles[0].isChecked());
    EXPECT_TRUE(rig.toggles[2].isChecked());
    EXPECT_TRUE(rig.chart.isActive(0));
    EXPECT_EQ(rig.axis(), std::make_pair(-10.0, 6.0));
}

// Two channels are loaded because asking for channel 1 of a single-channel spectrum would throw.
// The third request must stay at channel 0 even when both boxes stand on item 2.
TEST(SpectrumChart, AutoAndOneAskForChannel0AndTwoForChannel1)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}};
    for (const auto& [item, channel] : cases) {
        ChartRig rig;
        rig.source->spectra[0] = spectrum(300, -50, -10, -90, 2);
        rig.source->spectra[1] = spectrum(300, -50, -10, -90, 2);
        rig.source->spectra[4] = spectrum(300, -50, -10, -90, 2);
        rig.boxI.setCurrentIndex(item);
        rig.boxII.setCurrentIndex(item);
        rig.chart.refresh();
        ASSERT_EQ(rig.source->asked.size(), 3u);
        EXPECT_EQ(rig.source->asked[0], std::make_pair(0, channel)) << item;
        EXPECT_EQ(rig.source->asked[1], std::make_pair(1, channel)) << item;
        EXPECT_EQ(rig.source->asked[2], std::make_pair(4, 0)) << "the result always shows channel 0";
    }
}

// The axis still at -90 to 6, not the -10 to 6 of an empty refresh, shows that the fit was skipped
// along with the copy.
TEST(SpectrumChart, WhileControlsAreFilledTheRefreshChangesNothing)
{
    ChartRig rig;
    rig.source->spectra[0] = spectrum(300, -50, -10, -90);
    rig.guard = true;
    rig.chart.refresh();
    EXPECT_TRUE(rig.source->asked.empty());
    EXPECT_EQ(rig.chart.series(0)->count(), 0);
    EXPECT_EQ(rig.axis(), std::make_pair(-90.0, 6.0));
}

// Three different points are spoiled: frequency 0 at index 0, a negative one at index 1 and a NaN
// level at index 2. That leaves 297 of 300 to draw.
TEST(SpectrumChart, PointsALogAxisCannotShowAreNotDrawn)
{
    ChartRig rig;
    FakeSpectrum s = spectrum(300, -50, -10, -90);
    s.frequencies[0] = 0.0;
    s.frequencies[1] = -5.0;
    s.channels[0][2] = std::numeric_limits<double>::quiet_NaN();
    rig.source->spectra[0] = s;
    rig.chart.refresh();
    EXPECT_EQ(rig.chart.series(0)->count(), 297);
    for (const QPointF& p : rig.chart.series(0)->points())
        EXPECT_GT(p.x(), 0.0);
    // The fit still sees the chart's full copy.
    EXPECT_EQ(rig.chart.levels(0).size(), 300u);
}

// The sine stays between -50 and -30, so the two planted single points are the extremes, and
// thinning that merely took every k-th point could drop them. Both lie before index 199900, where
// the unfitted last 100 points begin, so the axis becomes -77 - 10 = -87 to 4 + 6 = 10.
TEST(SpectrumChart, ALongSpectrumIsDrawnThinnedWithItsExtremesKept)
{
    ChartRig rig;
    const int n = 200000;
    FakeSpectrum s;
    std::vector<double> levels;
    for (int i = 0; i < n; ++i) {
        s.frequencies.push_back(0.1 * (i + 1));
        levels.push_back(-40.0 + 10.0 * std::sin(i * 0.37));
    }
    levels[123456] = -77.0;
    levels[54321] = 4.0;
    s.channels.push_back(levels);
    rig.source->spectra[0] = s;
    rig.chart.refresh();
    const QList<QPointF> drawn = rig.chart.series(0)->points();
    EXPECT_LE(drawn.size(), SpectrumChart::kMaxDrawnPoints + 2);
    // The lower bound catches thinning that is too coarse, which the upper limit alone would let
    // through.
    EXPECT_GT(drawn.size(), SpectrumChart::kMaxDrawnPoints / 2);
    double low = 0.0;
    double high = -1000.0;
    for (int i = 0; i < drawn.size(); ++i) {
        low = std::min(low, drawn[i].y());
        high = std::max(high, drawn[i].y());
        // Strictly rising x also rules out a point drawn twice, for instance one kept as both the
        // lowest and the highest of its stretch.
        if (i > 0) {
            EXPECT_LT(drawn[i - 1].x(), drawn[i].x());  // in the order the library gave them
        }
    }
    EXPECT_EQ(low, -77.0);
    EXPECT_EQ(high, 4.0);
    EXPECT_EQ(rig.axis(), std::make_pair(-87.0, 10.0));
}

}  // namespace
}  // namespace irr::irtools
