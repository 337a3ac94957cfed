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
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace irr::irtools {

namespace {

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
    const std::size_t n = std::min(levels.size(), frequencies.size());
    QList<QPointF> points;
    if (n <= static_cast<std::size_t>(limit)) {
        points.reserve(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i)
            if (drawable(frequencies[i], levels[i]))
                points.append(QPointF(frequencies[i], levels[i]));
        return points;
    }
    double lowF = INFINITY;
    double highF = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (drawable(frequencies[i], levels[i])) {
            lowF = std::min(lowF, frequencies[i]);
            highF = std::max(highF, frequencies[i]);
        }
    if (!(highF > 0.0))
        return points;
    const int slices = limit / 2;
    const double logLow = std::log10(lowF);
    const double span = std::max(std::log10(highF) - logLow, 1e-12);
    points.reserve(limit + 2);
    int slice = -1;
    std::size_t minAt = 0;
    std::size_t maxAt = 0;
    auto flush = [&] {
        if (slice < 0)
            return;
        const std::size_t first = std::min(minAt, maxAt);
        const std::size_t second = std::max(minAt, maxAt);
        points.append(QPointF(frequencies[first], levels[first]));
        if (second != first)
            points.append(QPointF(frequencies[second], levels[second]));
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!drawable(frequencies[i], levels[i]))
            continue;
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
    flush();
    return points;
}

}  // namespace

std::shared_ptr<const SpectrumSource> librarySpectra()
{
    return std::make_shared<LibrarySpectra>();
}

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
    left_->setTickAnchor(0.0);
    setLevelRange(-90.0, 6.0);
    left_->setLabelFormat(QStringLiteral("%.0f dB"));
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(bottom_), static_cast<QAbstractAxis*>(left_)}) {
        axis->setLabelsColor(text);
        axis->setLabelsFont(labels);
        axis->setGridLineColor(grid);
        axis->setMinorGridLineColor(minorGrid);
        axis->setLinePenColor(grid);
    }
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

void SpectrumChart::setToggles(const std::array<QAbstractButton*, kSeriesCount>& toggles)
{
    toggles_ = toggles;
}

void SpectrumChart::setChannelBoxes(QComboBox* spectrumI, QComboBox* spectrumII)
{
    channelBoxes_ = {spectrumI, spectrumII};
}

void SpectrumChart::setGuard(std::function<bool()> uiUpdating)
{
    guard_ = std::move(uiUpdating);
}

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
        std::vector<double> levels(static_cast<std::size_t>(n));
        std::vector<double> frequencies(static_cast<std::size_t>(n));
        const int channel = i < 2 && channelBoxes_[i] ? channelOfItem(channelBoxes_[i]->currentIndex()) : 0;
        source_->levelsAndFrequencies(spectrum, levels, frequencies, channel);
        fill(i, std::move(levels), std::move(frequencies));
        setActive(i, true);
        if (toggles_[i])
            toggles_[i]->setChecked(true);
    }
    fitAxis();
    setUpdatesEnabled(true);
}

void SpectrumChart::fill(int series, std::vector<double> levels, std::vector<double> frequencies)
{
    levels_[series] = std::move(levels);
    frequencies_[series] = std::move(frequencies);
    draw(series);
}

void SpectrumChart::draw(int series)
{
    series_[series]->replace(drawnPoints(levels_[series], frequencies_[series], kMaxDrawnPoints));
}

void SpectrumChart::fitAxis()
{
    double low = 0.0;
    double high = 0.0;
    for (int i = 0; i < kSeriesCount; ++i) {
        if (!isActive(i) || source_->length(kSpectrumOfSeries[i]) == 0)
            continue;
        const std::vector<double>& values = levels_[i];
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
    for (double step : {3.0, 6.0, 10.0, 20.0, 50.0, 100.0, 200.0})
        if ((high - low) / step <= 12.0) {
            interval = step;
            break;
        }
    left_->setTickInterval(interval);
    left_->setRange(low, high);
}

void SpectrumChart::resetAxes()
{
    bottom_->setBase(10.0);
    bottom_->setRange(kFrequencyMin, kFrequencyMax);
    setLevelRange(-90.0, 6.0);
}

void SpectrumChart::resetFrequencyAxis()
{
    zoomHistory_.clear();
    bottom_->setRange(kFrequencyMin, kFrequencyMax);
}

SpectrumChart::AxisRanges SpectrumChart::ranges() const
{
    return {bottom_->min(), bottom_->max(), left_->min(), left_->max()};
}

void SpectrumChart::rememberZoom(const AxisRanges& before)
{
    constexpr std::size_t kMaxHistory = 64;
    const AxisRanges now = ranges();
    if (now.frequencyMin == before.frequencyMin && now.frequencyMax == before.frequencyMax &&
        now.levelMin == before.levelMin && now.levelMax == before.levelMax)
        return;
    if (zoomHistory_.size() == kMaxHistory)
        zoomHistory_.erase(zoomHistory_.begin());
    zoomHistory_.push_back(before);
}

void SpectrumChart::zoomAround(QPointF scenePoint, double factor)
{
    if (!(factor > 0.0))
        return;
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
    const double newLogMin = logAt - (logAt - logMin) / factor;
    const double newLogMax = logAt + (logMax - logAt) / factor;
    const double levelAt = before.levelMin + y * (before.levelMax - before.levelMin);
    bottom_->setRange(std::max(std::pow(10.0, newLogMin), kFrequencyMin / 10.0),
                      std::min(std::pow(10.0, newLogMax), kFrequencyMax * 10.0));
    left_->setRange(levelAt - (levelAt - before.levelMin) / factor, levelAt + (before.levelMax - levelAt) / factor);
    rememberZoom(before);
}

bool SpectrumChart::zoomBack()
{
    if (zoomHistory_.empty())
        return false;
    const AxisRanges previous = zoomHistory_.back();
    zoomHistory_.pop_back();
    bottom_->setRange(previous.frequencyMin, previous.frequencyMax);
    left_->setRange(previous.levelMin, previous.levelMax);
    return true;
}

void SpectrumChart::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QChartView::wheelEvent(event);
        return;
    }
    zoomAround(mapToScene(event->position().toPoint()), steps > 0 ? kWheelZoom : 1.0 / kWheelZoom);
    event->accept();
}

void SpectrumChart::mousePressEvent(QMouseEvent* event)
{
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
    QChartView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        rememberZoom(pressRanges_);
}

}  // namespace irr::irtools
