/*
 * Plots three spectra over a log frequency axis and a dB axis, with zooming by wheel and mouse.
 * refresh() pulls the data from a SpectrumSource, keeps it whole in levels_ and frequencies_,
 * draws a thinned copy and fits the dB axis to the visible series. Wheel zooms go through
 * moveAxes(), whose animation runs from zoomFrom_ to zoomTo_; meanwhile ranges() reports the
 * target, so further zooms build on it. Zooms leave the earlier ranges in zoomHistory_ for the
 * right button. Code that sets an axis outside the animation calls stopZoomMove() first, or the
 * next step would overwrite it.
 */
#include "irtools/SpectrumChart.h"

#include "irtools/MatcherStyle.h"
#include "signal/SignalLibrary.h"

#include <QAbstractButton>
#include <QChart>
#include <QComboBox>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QValueAxis>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace irr::irtools {

namespace {

// Holds no data of its own: the calls go straight to the signal library, so a refresh sees
// whatever spectra the library has at that moment.
class LibrarySpectra final : public SpectrumSource {
public:
    int length(int spectrum) const override { return signal::xGetSpectrumsLength(spectrum); }
    void levelsAndFrequencies(int spectrum, std::span<double> levels, std::span<double> frequencies,
                              int channel) const override
    {
        signal::xGetSpectrumAmplFreq(spectrum, levels, frequencies, channel, signal::kDefaultLevelRangeDb);
    }
    double vectorMin(std::span<const double> values, int count) const override
    {
        return signal::xVectorMin(values, count);
    }
    double vectorMax(std::span<const double> values, int count) const override
    {
        return signal::xVectorMax(values, count);
    }
};

bool drawable(double frequency, double level)
{
    // A log axis has no place for 0 Hz or below.
    return std::isfinite(frequency) && frequency > 0.0 && std::isfinite(level);
}

// Every drawable point, or, for a long spectrum, the lowest and the highest
// level in each slice of the log frequency axis, in the order they came.
QList<QPointF> drawnPoints(const std::vector<double>& levels, const std::vector<double>& frequencies, int limit)
{
    // The shorter vector sets the count, so vectors of unequal length are not read past their end.
    const std::size_t n = std::min(levels.size(), frequencies.size());
    QList<QPointF> points;
    if (n <= static_cast<std::size_t>(limit)) {
        points.reserve(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i)
            if (drawable(frequencies[i], levels[i]))
                points.append(QPointF(frequencies[i], levels[i]));
        return points;
    }
    // These start values are impossible as results: if no point is drawable, highF stays 0 and the
    // function returns an empty list below.
    double lowF = INFINITY;
    double highF = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (drawable(frequencies[i], levels[i])) {
            lowF = std::min(lowF, frequencies[i]);
            highF = std::max(highF, frequencies[i]);
        }
    if (!(highF > 0.0))
        return points;
    // Each slice gives up to two points, so half the limit in slices keeps within the limit as
    // long as the frequencies ascend. The limit must be at least 2, or there would be no slice to
    // clamp to.
    const int slices = limit / 2;
    const double logLow = std::log10(lowF);
    // The floor avoids a division by zero when all drawable points share one frequency; they then
    // all fall into slice 0.
    const double span = std::max(std::log10(highF) - logLow, 1e-12);
    points.reserve(limit + 2);
    // -1 means that no slice is open yet, so the first flush adds nothing.
    int slice = -1;
    std::size_t minAt = 0;
    std::size_t maxAt = 0;
    auto flush = [&] {
        if (slice < 0)
            return;
        // The two extremes go out in index order, not low before high, so the line does not run
        // backwards. A slice whose lowest and highest point are the same gives one point.
        const std::size_t first = std::min(minAt, maxAt);
        const std::size_t second = std::max(minAt, maxAt);
        points.append(QPointF(frequencies[first], levels[first]));
        if (second != first)
            points.append(QPointF(frequencies[second], levels[second]));
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!drawable(frequencies[i], levels[i]))
            continue;
        // With 1000 slices over 20 Hz to 20 kHz, which is three decades, 200 Hz lies one decade in
        // and falls into slice 333. The highest frequency computes to 1000 and is clamped to 999.
        const int at = std::clamp(static_cast<int>((std::log10(frequencies[i]) - logLow) / span * slices), 0, slices - 1);
        if (at != slice) {
            flush();
            slice = at;
            minAt = maxAt = i;
        } else {
            if (levels[i] < levels[minAt])
                minAt = i;
            if (levels[i] > levels[maxAt])
                maxAt = i;
        }
    }
    // A slice is written out when the next one begins, so the last one needs this extra call.
    flush();
    return points;
}

}  // namespace

std::shared_ptr<const SpectrumSource> librarySpectra()
{
    return std::make_shared<LibrarySpectra>();
}

// Items 0 and 1 both give channel 0, item 2 gives channel 1, and the -1 of a box without a
// selection gives channel 0 as well.
int channelOfItem(int item)
{
    return item > 0 ? item - 1 : 0;
}

SpectrumChart::SpectrumChart(std::shared_ptr<const SpectrumSource> source, QWidget* parent)
    : QChartView(parent), source_(std::move(source))
{
    setObjectName(QStringLiteral("Chart1"));
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setCursor(Qt::CrossCursor);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QColor::fromRgba(kMatcherBackground));

    auto* chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundBrush(QColor::fromRgba(kMatcherBackground));
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundBrush(QColor(0x1A, 0x21, 0x28));
    chart->setPlotAreaBackgroundVisible(true);
    chart->setMargins(QMargins(4, 8, 12, 4));
    // Qt's own chart animation stays off because moveAxes() steps the axes itself, and each step
    // has to show at once.
    chart->setAnimationOptions(QChart::NoAnimation);

    const QColor text = QColor::fromRgba(kMatcherMuted);
    const QColor grid(0x2C, 0x38, 0x44);
    const QColor minorGrid(0x22, 0x2B, 0x34);
    QFont labels(QStringLiteral("Roboto"));
    labels.setPixelSize(12);

    bottom_ = new QLogValueAxis();
    bottom_->setObjectName(QStringLiteral("BottomAxis"));
    bottom_->setBase(10.0);
    bottom_->setRange(kFrequencyMin, kFrequencyMax);
    bottom_->setLabelFormat(QStringLiteral("%.0f Hz"));
    bottom_->setMinorTickCount(8);
    bottom_->setMinorGridLineVisible(true);
    left_ = new QValueAxis();
    left_->setObjectName(QStringLiteral("LeftAxis"));
    left_->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from 0 dB, so they fall on multiples of the interval whatever the ends of
    // the range are.
    left_->setTickAnchor(0.0);
    // Needs left_ to exist, and also sets the home levels that limit zooming out. No animation
    // exists yet, which zoomMoving() allows for.
    setLevelRange(-90.0, 6.0);
    left_->setLabelFormat(QStringLiteral("%.0f dB"));
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(bottom_), static_cast<QAbstractAxis*>(left_)}) {
        axis->setLabelsColor(text);
        axis->setLabelsFont(labels);
        axis->setGridLineColor(grid);
        axis->setMinorGridLineColor(minorGrid);
        axis->setLinePenColor(grid);
    }
    // Both axes join the chart before the series are attached to them below, since a series can
    // only attach to an axis of its own chart. The chart then owns the axes and the series.
    chart->addAxis(bottom_, Qt::AlignBottom);
    chart->addAxis(left_, Qt::AlignLeft);

    const QRgb colours[kSeriesCount] = {kSpectrumIColour, kSpectrumIIColour, kResultColour};
    const char* names[kSeriesCount] = {"LineSeries1", "Series3", "Series4"};
    for (int i = 0; i < kSeriesCount; ++i) {
        auto* line = new QLineSeries();
        line->setObjectName(QString::fromLatin1(names[i]));
        line->setName(QString::fromLatin1(names[i]));
        QPen pen(QColor::fromRgba(colours[i]));
        pen.setWidthF(1.5);
        line->setPen(pen);
        chart->addSeries(line);
        line->attachAxis(bottom_);
        line->attachAxis(left_);
        series_[i] = line;
    }
    series_[2]->setVisible(false);  // the result is shown once there is one
    // The view came with a chart of its own, which it lets go, not deletes.
    QChart* unused = this->chart();
    setChart(chart);
    delete unused;
}

// Entry i belongs to series i and may be null. refresh() checks the button of a series that has
// data, but does not uncheck the others.
void SpectrumChart::setToggles(const std::array<QAbstractButton*, kSeriesCount>& toggles)
{
    toggles_ = toggles;
}

// The boxes serve the first two series; the third is read from channel 0. Either box may be null,
// which also means channel 0.
void SpectrumChart::setChannelBoxes(QComboBox* spectrumI, QComboBox* spectrumII)
{
    channelBoxes_ = {spectrumI, spectrumII};
}

// While the guard returns true, refresh() returns without doing or queuing anything, so the caller
// has to refresh again afterwards. With no guard set, refresh() runs.
void SpectrumChart::setGuard(std::function<bool()> uiUpdating)
{
    guard_ = std::move(uiUpdating);
}

// The line's visibility is itself the active state, which fitAxis() relies on to choose the series
// it fits.
bool SpectrumChart::isActive(int series) const
{
    return series_[series]->isVisible();
}

void SpectrumChart::setActive(int series, bool active)
{
    series_[series]->setVisible(active);
}

void SpectrumChart::flipActive(int series)
{
    setActive(series, !isActive(series));
}

// Reloads all three series and then fits the dB axis. A series with data is shown again even if it
// had been hidden, and its toggle follows.
void SpectrumChart::refresh()
{
    if (guard_ && guard_())
        return;
    // Drawing waits until all three series are filled: one layout per refresh.
    setUpdatesEnabled(false);
    for (int i = 0; i < kSeriesCount; ++i) {
        const int spectrum = kSpectrumOfSeries[i];
        const int n = source_->length(spectrum);
        if (n <= 0) {
            fill(i, {}, {});  // Active and the toggle stay as they are
            continue;
        }
        // The source writes into these buffers through spans, so they need their full size
        // beforehand.
        std::vector<double> levels(static_cast<std::size_t>(n));
        std::vector<double> frequencies(static_cast<std::size_t>(n));
        // The test i < 2 must come first, as there are only two boxes to index.
        const int channel = i < 2 && channelBoxes_[i] ? channelOfItem(channelBoxes_[i]->currentIndex()) : 0;
        source_->levelsAndFrequencies(spectrum, levels, frequencies, channel);
        fill(i, std::move(levels), std::move(frequencies));
        setActive(i, true);
        if (toggles_[i])
            toggles_[i]->setChecked(true);
    }
    // Runs after the loop because it reads the levels and visibility of all three series.
    fitAxis();
    setUpdatesEnabled(true);
}

// Keeps the full data, since fitAxis() measures every level up to its tail while draw() shows only
// a thinned selection.
void SpectrumChart::fill(int series, std::vector<double> levels, std::vector<double> frequencies)
{
    levels_[series] = std::move(levels);
    frequencies_[series] = std::move(frequencies);
    draw(series);
}

void SpectrumChart::draw(int series)
{
    // Replacing the whole list makes one update, where appending point by point would make one for
    // each.
    series_[series]->replace(drawnPoints(levels_[series], frequencies_[series], kMaxDrawnPoints));
}

// Suppose one series is visible and spans -70 to -12 dB. If it is spectrum I, the axis becomes -80
// to -6; if it is another, the starting 0 counts as its top and the axis becomes -80 to 6. With
// nothing to fit, the result is -10 to 6.
void SpectrumChart::fitAxis()
{
    double low = 0.0;
    double high = 0.0;
    for (int i = 0; i < kSeriesCount; ++i) {
        if (!isActive(i) || source_->length(kSpectrumOfSeries[i]) == 0)
            continue;
        const std::vector<double>& values = levels_[i];
        // The last kFitTail values do not influence the range, although draw() may still plot
        // them.
        const int count = static_cast<int>(values.size()) - kFitTail;
        const double seriesLow = source_->vectorMin(values, count);
        const double seriesHigh = source_->vectorMax(values, count);
        if (i == 0) {
            // Spectrum I sets the range outright; the others only widen it,
            // so 0 dB stays in view unless spectrum I is shown.
            low = seriesLow;
            high = seriesHigh;
        } else {
            low = std::min(low, seriesLow);
            high = std::max(high, seriesHigh);
        }
    }
    setLevelRange(low - 10.0, high + 6.0);
}

void SpectrumChart::setLevelRange(double low, double high)
{
    // Ticks on round dB values, about ten of them whatever the range.
    double interval = 500.0;
    // Takes the first step that divides the range into at most 12 parts. For -90 to 6 dB, 96 / 3 =
    // 32 and 96 / 6 = 16 are too many, and 96 / 10 = 9.6 selects 10. Beyond 2400 dB the 500
    // remains.
    for (double step : {3.0, 6.0, 10.0, 20.0, 50.0, 100.0, 200.0})
        if ((high - low) / step <= 12.0) {
            interval = step;
            break;
        }
    left_->setTickInterval(interval);
    // A running zoom would overwrite the new levels with its next step. Stopping it also puts the
    // frequency axis on its target, so that axis is not left halfway.
    stopZoomMove();
    // These levels are the limits that zoomedRanges() keeps to when zooming out.
    homeLevelMin_ = low;
    homeLevelMax_ = high;
    left_->setRange(low, high);
}

void SpectrumChart::resetAxes()
{
    stopZoomMove();
    zoomHistory_.clear();
    wheelAngle_ = 0;
    bottom_->setBase(10.0);
    bottom_->setRange(kFrequencyMin, kFrequencyMax);
    setLevelRange(-90.0, 6.0);
}

// Leaves the dB range alone, except that a running zoom jumps to its target. The history is still
// cleared, because its entries hold both axes and going back would undo the reset.
void SpectrumChart::resetFrequencyAxis()
{
    stopZoomMove();
    zoomHistory_.clear();
    wheelAngle_ = 0;
    bottom_->setRange(kFrequencyMin, kFrequencyMax);
}

SpectrumChart::AxisRanges SpectrumChart::shownRanges() const
{
    return {bottom_->min(), bottom_->max(), left_->min(), left_->max()};
}

// During a movement the target counts, not the passing position. Two quick wheel notches therefore
// multiply fully, instead of the second starting from a half-finished first.
SpectrumChart::AxisRanges SpectrumChart::ranges() const
{
    return zoomMoving() ? zoomTo_ : shownRanges();
}

bool SpectrumChart::zoomMoving() const
{
    return zoomMove_ && zoomMove_->state() == QAbstractAnimation::Running;
}

// Call this after the axes were moved or given a new target, with the ranges from before. If
// nothing changed, as with a plain click or a zoom out at the limit, no entry is made, so each
// step back has a visible effect.
void SpectrumChart::rememberZoom(const AxisRanges& before)
{
    constexpr std::size_t kMaxHistory = 64;
    const AxisRanges now = ranges();
    if (now.frequencyMin == before.frequencyMin && now.frequencyMax == before.frequencyMax &&
        now.levelMin == before.levelMin && now.levelMax == before.levelMax)
        return;
    // At 64 entries the oldest is dropped to make room.
    if (zoomHistory_.size() == kMaxHistory)
        zoomHistory_.erase(zoomHistory_.begin());
    zoomHistory_.push_back(before);
}

namespace {

// The span low..high kept inside homeLow..homeHigh: wider than home
// it becomes home, past one end it slides back in.
std::pair<double, double> keepInside(double low, double high, double homeLow, double homeHigh)
{
    // For a home of -90 to 6, the span -20 to 40 is 60 wide and sticks out at the top, so it
    // slides down to -54 to 6 with its width kept.
    if (high - low >= homeHigh - homeLow)
        return {homeLow, homeHigh};
    if (low < homeLow)
        return {homeLow, homeLow + (high - low)};
    if (high > homeHigh)
        return {homeHigh - (high - low), homeHigh};
    return {low, high};
}

}  // namespace

// Only computes the ranges and moves nothing. A factor above 1 zooms in, one below 1 zooms out.
SpectrumChart::AxisRanges SpectrumChart::zoomedRanges(QPointF scenePoint, double factor) const
{
    const AxisRanges before = ranges();
    const QRectF plot = chart()->plotArea();
    // The point under the pointer stays where it is: the log axis zooms in
    // octaves, the dB axis linearly.
    const double x = plot.width() > 0.0 ? std::clamp((scenePoint.x() - plot.left()) / plot.width(), 0.0, 1.0) : 0.5;
    const double y = plot.height() > 0.0 ? std::clamp((plot.bottom() - scenePoint.y()) / plot.height(), 0.0, 1.0)
                                         : 0.5;
    const double logMin = std::log10(before.frequencyMin);
    const double logMax = std::log10(before.frequencyMax);
    const double logAt = logMin + x * (logMax - logMin);
    // Both distances from the pointer shrink by the factor, which keeps its relative place. For
    // logs 1 to 4 with the pointer at 2 and factor 2, the result is 1.5 to 3: the pointer is a
    // third of the way along before and after.
    const auto [newLogMin, newLogMax] = keepInside(logAt - (logAt - logMin) / factor, logAt + (logMax - logAt) / factor,
                                                   std::log10(kFrequencyMin), std::log10(kFrequencyMax));
    const double levelAt = before.levelMin + y * (before.levelMax - before.levelMin);
    // The limits widen to the current levels where these already lie outside home, so zooming in
    // from there does not snap back to the home range.
    const auto [levelMin, levelMax] =
        keepInside(levelAt - (levelAt - before.levelMin) / factor, levelAt + (before.levelMax - levelAt) / factor,
                   std::min(homeLevelMin_, before.levelMin), std::max(homeLevelMax_, before.levelMax));
    // The whole axis exactly, not its round trip through the logarithm.
    return {newLogMin <= std::log10(kFrequencyMin) ? kFrequencyMin : std::pow(10.0, newLogMin),
            newLogMax >= std::log10(kFrequencyMax) ? kFrequencyMax : std::pow(10.0, newLogMax), levelMin, levelMax};
}

void SpectrumChart::zoomAround(QPointF scenePoint, double factor)
{
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (!(factor > 0.0))
        return;
    const AxisRanges before = ranges();
    moveAxes(zoomedRanges(scenePoint, factor));
    rememberZoom(before);
}

// Goes back one entry, or returns false when there is none. The range being left is not saved, so
// there is no way forward again.
bool SpectrumChart::zoomBack()
{
    if (zoomHistory_.empty())
        return false;
    const AxisRanges previous = zoomHistory_.back();
    zoomHistory_.pop_back();
    moveAxes(previous);
    return true;
}

// Ends a movement by jumping to its target, so the axes never stay at an intermediate step. Does
// nothing when no zoom is running.
void SpectrumChart::stopZoomMove()
{
    if (!zoomMoving())
        return;
    zoomMove_->stop();
    bottom_->setRange(zoomTo_.frequencyMin, zoomTo_.frequencyMax);
    left_->setRange(zoomTo_.levelMin, zoomTo_.levelMax);
}

// Starts from what is shown now, even in the middle of another movement, so a change of target
// causes no jump on screen.
void SpectrumChart::moveAxes(const AxisRanges& to)
{
    if (!zoomMove_) {
        zoomMove_ = new QVariantAnimation(this);
        zoomMove_->setStartValue(0.0);
        zoomMove_->setEndValue(1.0);
        zoomMove_->setDuration(kZoomSteps * kZoomStepMs);
        connect(zoomMove_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // Whole steps only, every one of them drawn even when the timer
            // comes late; the last lands on the target.
            const int step = std::clamp(static_cast<int>(std::ceil(value.toDouble() * kZoomSteps - 1e-9)), 0, kZoomSteps);
            // With eight steps, a first tick at 0.3 gives 2.4, rounded up to step 3, and steps 1,
            // 2 and 3 are drawn in turn.
            while (zoomStepShown_ < step)
                showZoomStep(++zoomStepShown_);
        });
    }
    const AxisRanges from = shownRanges();
    // While a movement runs, this shortcut must not apply: the axes may just be passing the wanted
    // ranges on the way to another target.
    if (!zoomMoving() && from.frequencyMin == to.frequencyMin && from.frequencyMax == to.frequencyMax &&
        from.levelMin == to.levelMin && from.levelMax == to.levelMax)
        return;  // already there (zoomed out to the whole axis)
    // start() has no effect on a running animation, so it is stopped first. The ends and the step
    // counter are set before the start, because the value handler reads them.
    zoomMove_->stop();
    zoomFrom_ = from;
    zoomTo_ = to;
    zoomStepShown_ = 0;
    zoomMove_->start();
}

void SpectrumChart::showZoomStep(int step)
{
    // The last step copies the target instead of computing it, so no rounding remains to upset the
    // exact comparisons in moveAxes() and rememberZoom().
    if (step >= kZoomSteps) {
        bottom_->setRange(zoomTo_.frequencyMin, zoomTo_.frequencyMax);
        left_->setRange(zoomTo_.levelMin, zoomTo_.levelMax);
        return;
    }
    // The frequency axis moves evenly in octaves, the dB axis in dB.
    const double t = static_cast<double>(step) / kZoomSteps;
    const auto between = [t](double a, double b) { return a + (b - a) * t; };
    const auto logBetween = [t](double a, double b) {
        return std::pow(10.0, std::log10(a) + (std::log10(b) - std::log10(a)) * t);
    };
    // Halfway from 100 Hz to 10000 Hz is 1000 Hz here, the middle on a log axis, not 5050 Hz.
    bottom_->setRange(logBetween(zoomFrom_.frequencyMin, zoomTo_.frequencyMin),
                      logBetween(zoomFrom_.frequencyMax, zoomTo_.frequencyMax));
    left_->setRange(between(zoomFrom_.levelMin, zoomTo_.levelMin), between(zoomFrom_.levelMax, zoomTo_.levelMax));
}

void SpectrumChart::wheelEvent(QWheelEvent* event)
{
    const int angle = event->angleDelta().y();
    // A purely horizontal scroll has no vertical angle and is left to the base class.
    if (angle == 0) {
        QChartView::wheelEvent(event);
        return;
    }
    // The zoom follows the wheel's angle; a notch is remembered once, however
    // many events a high-resolution wheel splits it into.
    const bool notchStarts = wheelAngle_ == 0;
    const AxisRanges before = ranges();
    // The power makes partial notches add up: two half notches zoom as far as one whole, and a
    // negative angle gives the reciprocal factor.
    moveAxes(zoomedRanges(mapToScene(event->position().toPoint()),
                          std::pow(kWheelZoom, static_cast<double>(angle) / kWheelNotch)));
    if (notchStarts)
        rememberZoom(before);
    // Keeps the part of a notch turned so far. Of four quarter-notch events only the first finds 0
    // and saves the ranges; the fourth brings the value back to 0 for the next notch.
    wheelAngle_ = (wheelAngle_ + angle) % kWheelNotch;
    event->accept();
}

void SpectrumChart::mousePressEvent(QMouseEvent* event)
{
    // Taken before the base class sees the press, for comparison once the rubber band has done its
    // zoom.
    pressRanges_ = ranges();
    if (event->button() == Qt::RightButton) {
        event->accept();  // acted on at the release
        return;
    }
    QChartView::mousePressEvent(event);
}

void SpectrumChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Back one zoom; the view's own right click would zoom out by half.
        zoomBack();
        event->accept();
        return;
    }
    // The base class applies the rubber-band zoom during this call, so rememberZoom() has to come
    // after it to notice the change.
    QChartView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        rememberZoom(pressRanges_);
}

}  // namespace irr::irtools
