#pragma once
// The chart `Chart1` of the tone matcher: spectrum I, spectrum II and the
// result P as three line series in dB over a logarithmic frequency axis.
// The chart keeps its own copy of each spectrum's points; the spectra live in
// the signal library. `refresh()` copies them in and `fitAxis()` fits the dB
// axis to the shown series, leaving out each series' last 100 points.

#include <QChartView>
#include <QPointF>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
class QVariantAnimation;

namespace irr::irtools {

// Where the chart reads the spectra (0 = I, 1 = II, 4 = result).
class SpectrumSource {
public:
    virtual ~SpectrumSource() = default;
    virtual int length(int spectrum) const = 0;
    // Fills levels (dB) and frequencies (Hz) of one channel; the spans hold length() points.
    virtual void levelsAndFrequencies(int spectrum, std::span<double> levels, std::span<double> frequencies,
                                      int channel) const = 0;
    virtual double vectorMin(std::span<const double> values, int count) const = 0;
    virtual double vectorMax(std::span<const double> values, int count) const = 0;
};

// The signal library's spectra.
std::shared_ptr<const SpectrumSource> librarySpectra();

// The channel a channel box asks for: "Auto" (item 0) and "1" both give channel 0.
int channelOfItem(int item);

class SpectrumChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int kSeriesCount = 3;
    static constexpr std::array<int, kSeriesCount> kSpectrumOfSeries{0, 1, 4};
    // Points left out of the axis fit at the end of every series.
    static constexpr int kFitTail = 100;
    // Above this many points a series is drawn thinned to the lowest and
    // highest level per slice of the frequency axis; the fit still sees all.
    static constexpr int kMaxDrawnPoints = 8192;
    static constexpr double kFrequencyMin = 1.0;
    static constexpr double kFrequencyMax = 192000.0;
    // One wheel notch (120 eighths of a degree) forward narrows both axes by
    // this factor around the pointer; a notch back widens them by as much. A
    // high-resolution wheel's smaller steps zoom by their share of a notch.
    static constexpr double kWheelZoom = 1.25;
    static constexpr int kWheelNotch = 120;
    // A zoom by the wheel or back by a right click moves the axes there in
    // this many drawn steps.
    static constexpr int kZoomSteps = 5;
    static constexpr int kZoomStepMs = 20;

    explicit SpectrumChart(std::shared_ptr<const SpectrumSource> source, QWidget* parent = nullptr);

    // The toggle of each series (pressed = shown) and the channel boxes of
    // series 0 and 1; a refill presses its toggle.
    void setToggles(const std::array<QAbstractButton*, kSeriesCount>& toggles);
    void setChannelBoxes(QComboBox* spectrumI, QComboBox* spectrumII);
    // While it returns true the refresh changes nothing.
    void setGuard(std::function<bool()> uiUpdating);

    // Copies all three spectra from the source and fits the dB axis.
    void refresh();
    // Fits the dB axis to the shown, non-empty series.
    void fitAxis();
    // The axes as the page opens: 1 Hz to 192 kHz, -90 to 6 dB, and a new
    // zoom history (nothing from an earlier visit to go back to).
    void resetAxes();
    // The frequency axis back to 1 Hz .. 192 kHz with no zoom to go back to,
    // as after a new file is loaded.
    void resetFrequencyAxis();

    // Zooming: the wheel zooms in (forward) or out around the pointer, a drag
    // with the left button zooms to its rectangle; each zoom is remembered, and
    // a right click goes back one zoom at a time. Zooming out stops at the
    // whole frequency axis and the fitted dB range.
    void zoomAround(QPointF scenePoint, double factor);
    bool zoomBack();
    int zoomDepth() const { return static_cast<int>(zoomHistory_.size()); }
    // Whether the axes are still on their way to a zoom's ranges.
    bool zoomMoving() const;

    bool isActive(int series) const;
    void setActive(int series, bool active);
    void flipActive(int series);

    // The chart's copy of a series (every point the source gave).
    const std::vector<double>& levels(int series) const { return levels_[series]; }
    const std::vector<double>& frequencies(int series) const { return frequencies_[series]; }
    QLineSeries* series(int series) const { return series_[series]; }
    QValueAxis* levelAxis() const { return left_; }
    QLogValueAxis* frequencyAxis() const { return bottom_; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct AxisRanges {
        double frequencyMin, frequencyMax, levelMin, levelMax;
    };
    // Where the axes are going (the end of a running zoom), else where they are.
    AxisRanges ranges() const;
    AxisRanges shownRanges() const;
    AxisRanges zoomedRanges(QPointF scenePoint, double factor) const;
    // Moves the axes to `to` in kZoomSteps steps.
    void moveAxes(const AxisRanges& to);
    void stopZoomMove();
    void showZoomStep(int step);
    void rememberZoom(const AxisRanges& before);
    void setLevelRange(double low, double high);
    void fill(int series, std::vector<double> levels, std::vector<double> frequencies);
    void draw(int series);

    std::shared_ptr<const SpectrumSource> source_;
    std::function<bool()> guard_;
    std::array<QLineSeries*, kSeriesCount> series_{};
    std::array<QAbstractButton*, kSeriesCount> toggles_{};
    std::array<QComboBox*, 2> channelBoxes_{};
    std::array<std::vector<double>, kSeriesCount> levels_;
    std::array<std::vector<double>, kSeriesCount> frequencies_;
    QValueAxis* left_ = nullptr;
    QLogValueAxis* bottom_ = nullptr;
    std::vector<AxisRanges> zoomHistory_;
    AxisRanges pressRanges_{};
    double homeLevelMin_ = -90.0;  // the dB range zooming out stops at
    double homeLevelMax_ = 6.0;
    int wheelAngle_ = 0;  // eighths of a degree into the current notch
    QVariantAnimation* zoomMove_ = nullptr;
    AxisRanges zoomFrom_{};
    AxisRanges zoomTo_{};
    int zoomStepShown_ = 0;
};

}  // namespace irr::irtools
