#include "controls/ArcValueRange.h"

#include "controls/KnobRounding.h"

#include <algorithm>
#include <cmath>

namespace irr::controls {

ArcValueRange::ArcValueRange(double min, double max) : min_(min), max_(max), value_(std::clamp(0.0, min, max)) {}

double ArcValueRange::normalised(double v) const
{
    const double upper = std::max(min_, max_ - viewportSize());
    v = std::clamp(v, min_, upper);
    if (frequency_ != 0.0 && v != min_ && v != upper) {
        v = std::clamp(roundHalfEven(v / frequency_) * frequency_, min_, upper);
    }
    return v;
}

void ArcValueRange::setValue(double v)
{
    // The comparison comes before clamping: a write beyond a stop is still a
    // write, and the before-change event tells whether the angle really moves.
    if (std::isnan(v) || v == value_) {
        return;
    }
    const double pending = normalised(v);
    if (tracking_) {
        if (events_.beforeChange) {
            events_.beforeChange(pending);
        }
        value_ = pending;
        if (events_.changed) {
            events_.changed();
        }
        if (events_.afterChange) {
            events_.afterChange();
        }
    } else {
        value_ = pending;
        if (events_.changed) {
            events_.changed();
        }
    }
}

void ArcValueRange::setFrequency(double f)
{
    if (std::isfinite(f) && f >= 0.0) {
        frequency_ = f;
    }
}

void ArcValueRange::setTracking(bool on)
{
    if (on == tracking_) {
        return;
    }
    if (!on) {
        snapshot_ = value_;
        tracking_ = false;
        return;
    }
    // Replay the move made while tracking was off as one full change.
    const double current = value_;
    value_ = snapshot_;
    tracking_ = true;
    setValue(current);
}

}  // namespace irr::controls
