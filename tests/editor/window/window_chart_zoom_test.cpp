// The tone matcher's chart zoomed as a player zooms it: a high-resolution
// wheel or touchpad that splits a notch into small steps, zooming far out,
// coming back to the page, and the axes moving to a zoom in steps.
#include "support/window/WindowDriver.h"

#include "editor/shell/MainWindow.h"
#include "irtools/SpectrumChart.h"
#include "irtools/ToneMatcherPage.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLogValueAxis>
#include <QValueAxis>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace irr::sim {
namespace {

using irtools::SpectrumChart;

constexpr std::size_t kZoomSteps = 5;  // a zoom is drawn in five steps

// `events` wheel events of `angle` eighths of a degree each over the chart's
// centre, through the view as the window gets them.
void turnWheel(WindowDriver& d, int angle, int events)
{
    QWidget* chart = d.find("Chart1");
    QWidget* viewport = d.scaledView().viewport();
    const QPoint pos = d.viewportPos(*chart, QRectF(chart->rect()).center());
    for (int i = 0; i < events; ++i) {
        QWheelEvent event(QPointF(pos), QPointF(viewport->mapToGlobal(pos)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::instance()->notify(viewport, &event);
    }
    d.settle();
}

SpectrumChart& chartOf(WindowDriver& d) { return *d.window().matcher()->chart(); }

double decadesShown(WindowDriver& d)
{
    const QLogValueAxis* axis = chartOf(d).frequencyAxis();
    return std::log10(axis->max() / axis->min());
}

void openMatcher(WindowDriver& d)
{
    ASSERT_TRUE(d.click("lyMenu"));
    ASSERT_TRUE(d.click("btnToneMatcher"));
}

TEST(WindowChartZoom, AHighResolutionNotchZoomsLikeOneNotch)
{
    const double whole = std::log10(SpectrumChart::kFrequencyMax / SpectrumChart::kFrequencyMin);
    struct Case {
        const char* what;
        int angle;
        int events;
    };
    for (const Case& c : {Case{"one notch", 120, 1}, Case{"eight events of 15 degrees", 15, 8},
                          Case{"four events of 30 degrees", 30, 4}}) {
        SCOPED_TRACE(c.what);
        WindowDriver d;
        openMatcher(d);
        turnWheel(d, c.angle, c.events);
        EXPECT_NEAR(decadesShown(d), whole / SpectrumChart::kWheelZoom, 1e-9);
        EXPECT_EQ(chartOf(d).zoomDepth(), 1);
    }
}

TEST(WindowChartZoom, ZoomingOutStopsAtTheWholeAxis)
{
    WindowDriver d;
    openMatcher(d);
    const double levelMin = chartOf(d).levelAxis()->min();
    const double levelMax = chartOf(d).levelAxis()->max();
    turnWheel(d, 120, 2);
    turnWheel(d, -120, 30);
    EXPECT_DOUBLE_EQ(chartOf(d).frequencyAxis()->min(), SpectrumChart::kFrequencyMin);
    EXPECT_DOUBLE_EQ(chartOf(d).frequencyAxis()->max(), SpectrumChart::kFrequencyMax);
    EXPECT_DOUBLE_EQ(chartOf(d).levelAxis()->min(), levelMin);
    EXPECT_DOUBLE_EQ(chartOf(d).levelAxis()->max(), levelMax);
    // Notches past the whole axis leave nothing to go back through.
    const int depth = chartOf(d).zoomDepth();
    turnWheel(d, -120, 10);
    EXPECT_EQ(chartOf(d).zoomDepth(), depth);
}

TEST(WindowChartZoom, ReopeningThePageStartsANewHistory)
{
    WindowDriver d;
    openMatcher(d);
    turnWheel(d, 120, 3);
    ASSERT_EQ(chartOf(d).zoomDepth(), 3);
    ASSERT_TRUE(d.click("Layout309"));  // back to the desktop
    openMatcher(d);
    EXPECT_EQ(chartOf(d).zoomDepth(), 0);
    // A right click has no zoom from the last visit to go back to.
    ASSERT_TRUE(d.click("Chart1", Qt::RightButton));
    EXPECT_DOUBLE_EQ(chartOf(d).frequencyAxis()->min(), SpectrumChart::kFrequencyMin);
    EXPECT_DOUBLE_EQ(chartOf(d).frequencyAxis()->max(), SpectrumChart::kFrequencyMax);
}

TEST(WindowChartZoom, AZoomMovesTheAxesInFiveSteps)
{
    WindowDriver d;
    openMatcher(d);
    QLogValueAxis* axis = chartOf(d).frequencyAxis();
    std::vector<std::pair<double, double>> shown;
    QObject::connect(axis, &QLogValueAxis::rangeChanged, axis,
                     [&](qreal min, qreal max) { shown.emplace_back(min, max); });
    turnWheel(d, 120, 1);
    ASSERT_EQ(shown.size(), kZoomSteps);
    // Each step narrows the axis further, the last to the notch's zoom.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i].second / shown[i].first, shown[i - 1].second / shown[i - 1].first);
    const double whole = std::log10(SpectrumChart::kFrequencyMax / SpectrumChart::kFrequencyMin);
    EXPECT_NEAR(std::log10(shown.back().second / shown.back().first), whole / SpectrumChart::kWheelZoom, 1e-9);

    shown.clear();
    ASSERT_TRUE(d.click("Chart1", Qt::RightButton));  // back, in as many steps
    EXPECT_EQ(shown.size(), kZoomSteps);
    EXPECT_DOUBLE_EQ(axis->min(), SpectrumChart::kFrequencyMin);
    EXPECT_DOUBLE_EQ(axis->max(), SpectrumChart::kFrequencyMax);
}

}  // namespace
}  // namespace irr::sim
