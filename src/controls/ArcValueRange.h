#pragma once

#include <functional>

namespace irr::controls {

// The position of a knob: an angle clamped to [min, max], with optional
// snapping, and the before/changed/after events a knob builds its change
// logic on. With tracking off a change is stored and drawn but the before and
// after events are held back; switching tracking on again replays the whole
// held-back move as one full change.
class ArcValueRange {
public:
    struct Events {
        std::function<void(double pending)> beforeChange;
        std::function<void()> changed;
        std::function<void()> afterChange;
    };

    ArcValueRange(double min, double max);

    void setEvents(Events events) { events_ = std::move(events); }

    double min() const { return min_; }
    double max() const { return max_; }
    double value() const { return value_; }
    double frequency() const { return frequency_; }
    double viewportSize() const { return 0.0; }
    bool tracking() const { return tracking_; }

    // Writing the value it already holds does nothing; non-finite values are ignored.
    void setValue(double v);
    void setFrequency(double f);
    void setTracking(bool on);

private:
    double normalised(double v) const;

    double min_;
    double max_;
    double value_;
    double frequency_ = 0.0;
    bool tracking_ = true;
    double snapshot_ = 0.0;  // value when tracking was switched off
    Events events_;
};

}  // namespace irr::controls
