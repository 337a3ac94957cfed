/*
 * Turns pointer drags, wheel steps and written values into a knob angle, and derives the display
 * value and its text from that angle. The range owns the angle and calls back around a write; the
 * callbacks refresh what is drawn and decide whether onChange is raised. The grid maths is left to
 * the rotary and pan classes, whose displayAt, textFor and angleFor the base relies on. Text,
 * display value and arc are copies refreshed from the angle.
 */
#include "controls/KnobCore.h"

#include "controls/KnobRounding.h"
#include "controls/TableInterpolation.h"

#include <algorithm>
#include <cmath>

namespace irr::controls {

namespace {

constexpr float kDefaultWheelFactor = 40.0f;
// Moves smaller than this are pointer jitter, not a turn.
constexpr double kMoveThreshold = 0.0001;

// The drawn angle is left alone while the new one is within single-precision
// tolerance of it, so sub-pixel moves cost no redraw.
bool sameAngleForDrawing(float a, float b)
{
    const double da = std::fabs(static_cast<double>(a));
    const double db = std::fabs(static_cast<double>(b));
    // Relative for large angles, absolute near zero: between 200 and 200.01 degrees the tolerance
    // is 0.02, so nothing is redrawn, while around 0.5 it stays 0.0001.
    const double tolerance = std::max(0.0001 * std::min(da, db), 0.0001);
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= tolerance;
}

}  // namespace

KnobCore::KnobCore(double angleMin, double angleMax, float kMax) : range_(angleMin, angleMax), kMax_(kMax)
{
    // The callbacks hold this object's address, so a knob must not be copied. No text is computed
    // here, because displayAt and textFor are still pure virtual while the base is being built.
    range_.setEvents({
        [this](double pending) { beforeChange(pending); },
        [this] { changed(); },
        [this] { afterChange(); },
    });
}

// A grid change keeps the angle and raises no onChange; only the value read from the angle moves.
// Set the grid before writing a display value, or the value lands on an angle of the old grid.
void KnobCore::setKMin(float v)
{
    kMin_ = v;
    updateText();
    repaint();
}

void KnobCore::setKMax(float v)
{
    kMax_ = v;
    updateText();
    repaint();
}

void KnobCore::setKStep(float v)
{
    kStep_ = v;
    updateText();
    repaint();
}

void KnobCore::setValueType(KnobValueType t)
{
    valueType_ = t;
    updateText();
    repaint();
}

void KnobCore::setKDig(int digits)
{
    kDig_ = digits;
    updateText();
    repaint();
}

void KnobCore::setWheelFactor(float f)
{
    wheelFactor_ = (std::isfinite(f) && f > 0.0f) ? f : kDefaultWheelFactor;
}

void KnobCore::setShowValue(bool on)
{
    showValue_ = on;
    repaint();
}

void KnobCore::setValue(float angle)
{
    range_.setValue(static_cast<double>(angle));
}

float KnobCore::frequency() const
{
    const double span = range_.max() - range_.min() - range_.viewportSize();
    if (span <= 0.0) {
        return 0.0f;
    }
    return single(range_.frequency() * 300.0 / span);
}

void KnobCore::setFrequency(float degrees)
{
    const double span = range_.max() - range_.min() - range_.viewportSize();
    if (span > 0.0) {
        range_.setFrequency(static_cast<double>(degrees) / 300.0 * span);
    }
}

void KnobCore::setKvalue(float v)
{
    if (!std::isfinite(v)) {
        return;
    }
    setValue(angleFor(v));
}

void KnobCore::pressLeft(float x, float y)
{
    pressing_ = true;
    oldX_ = x;
    oldY_ = y;
    // The tracking setting takes effect only here: with it off, the range remembers the angle at
    // the press and holds back its before and after events until the release. Outside a drag the
    // range keeps tracking, so wheel steps and writes from code are announced at once.
    range_.setTracking(tracking_);
    updateText();
    repaint();
}

void KnobCore::move(float x, float y, bool leftButtonHeld)
{
    if (!leftButtonHeld || !pressing_) {
        return;
    }
    // 0.2 degree per pixel to the right, 1 degree per pixel upwards.
    const float dx = single(static_cast<double>(single(static_cast<double>(oldX_) - x)) * 0.2);
    const float dy = single(static_cast<double>(oldY_) - y);
    const float current = value();
    const float next = single(static_cast<double>(single(static_cast<double>(current) - dx)) + dy);
    // Recorded even when the angle is held at a stop, so turning back responds at once: at 300
    // degrees, 50 pixels further up still give 300, and 1 pixel down then gives 299.
    oldX_ = x;
    oldY_ = y;
    if (std::fabs(static_cast<double>(next) - static_cast<double>(current)) > kMoveThreshold) {
        setValue(next);
    }
}

void KnobCore::releaseLeft(float x, float y)
{
    if (!pressing_) {
        return;
    }
    pressing_ = false;
    // With tracking off this raises the one change held back during the drag.
    range_.setTracking(true);
    updateText();
    repaint();
    // A release away from the last recorded pointer position on both axes
    // announces a change, whether or not the angle moved.
    const double moved = static_cast<double>(single(static_cast<double>(oldX_) - x)) *
                         static_cast<double>(single(static_cast<double>(oldY_) - y));
    if (moved != 0.0 && onChange) {
        onChange();
    }
}

void KnobCore::wheel(int delta)
{
    const double step = static_cast<double>(delta) / static_cast<double>(wheelFactor_);
    setValue(single(static_cast<double>(value()) + step));
    updateText();
    repaint();
}

void KnobCore::applyStyle()
{
    arcAngle_ = value();
    updateText();
    repaint();
}

void KnobCore::setTickArray(std::span<const float> points)
{
    tickTable_.assign(points.size() + 1, 0.0f);
    BuildInterpolationTable(points, tickTable_);
}

void KnobCore::updateText()
{
    const float display = displayAt(value());
    kvalue_ = round3(display);
    text_ = textFor(display);
}

void KnobCore::beforeChange(double pending)
{
    // The range still holds the old angle here. Writing 310 to a knob at 300 arrives as a pending
    // 300, so the flag is false and afterChange stays silent.
    isChanged_ = pending != range_.value();
}

void KnobCore::changed()
{
    const float angle = value();
    // Measured against the last drawn angle, not the previous one, so many tiny steps add up until
    // they show.
    if (sameAngleForDrawing(angle, shownValue_)) {
        return;
    }
    shownValue_ = angle;
    arcAngle_ = angle;
    updateText();
    repaint();
}

void KnobCore::afterChange()
{
    if (isChanged_ && onChange) {
        onChange();
    }
}

void KnobCore::repaint()
{
    if (onRepaint) {
        onRepaint();
    }
}

// ---------------------------------------------------------------- rotary

RotaryKnobCore::RotaryKnobCore() : KnobCore(0.0, 300.0, 0.0f)
{
    setKStep(1.0f);
}

float RotaryKnobCore::degreesPerStep() const
{
    const float span = single(static_cast<double>(kMax()) - static_cast<double>(kMin()));
    const float steps = single(static_cast<double>(span) / static_cast<double>(kStep()));
    // A zero step makes the quotient infinite or not a number, and equal ends give zero steps;
    // both mean an empty grid. A falling grid works: 10 to 0 in steps of 1 gives -10 steps of -30
    // degrees, so 60 degrees reads 8.
    if (!std::isfinite(steps) || steps == 0.0f) {
        return 0.0f;
    }
    const float degrees = single(300.0 / static_cast<double>(steps));
    return std::isfinite(degrees) ? degrees : 0.0f;
}

float RotaryKnobCore::displayAt(float angle) const
{
    const float perStep = degreesPerStep();
    if (perStep == 0.0f) {
        return kMin();
    }
    const double n = roundHalfEven(static_cast<double>(angle) / static_cast<double>(perStep));
    const float offset = single(n * static_cast<double>(kStep()));
    return single(static_cast<double>(kMin()) + static_cast<double>(offset));
}

std::string RotaryKnobCore::textFor(float display) const
{
    return formatKnobNumber(display, valueType() == KnobValueType::Float, kDig());
}

float RotaryKnobCore::angleFor(float v) const
{
    const float perStep = degreesPerStep();
    if (perStep == 0.0f) {
        return 0.0f;
    }
    const float offset = single(static_cast<double>(v) - static_cast<double>(kMin()));
    // Rounding removes the noise of the division but keeps fractions: 0.5 on a grid of -12 to 12
    // in steps of 1 is 12.5 steps, or 156.25 degrees.
    const float steps = round3(single(static_cast<double>(offset) / static_cast<double>(kStep())));
    // The angle per step is used as the display computes it, not rounded to
    // three decimals: on fine grids (0.01 to 24 in 0.01) a rounded factor
    // drifts by a whole step before the end of the travel, and a value written
    // would come back one step lower.
    return single(static_cast<double>(steps) * static_cast<double>(perStep));
}

// ---------------------------------------------------------------- pan

PanKnobCore::PanKnobCore() : KnobCore(-150.0, 150.0, 100.0f)
{
    setKStep(1.0f);
}

float PanKnobCore::displayAt(float angle) const
{
    const double numerator = static_cast<double>(kMax()) * static_cast<double>(angle);
    const double denominator = static_cast<double>(kStep()) * 150.0;
    if (denominator == 0.0 || !std::isfinite(denominator)) {
        return 0.0f;
    }
    return single(roundHalfEven(numerator / denominator));
}

std::string PanKnobCore::textFor(float display) const
{
    const bool floatType = valueType() == KnobValueType::Float;
    if (display < 0.0f) {
        return formatKnobNumber(-display, floatType, kDig()) + " L";
    }
    if (display > 0.0f) {
        return formatKnobNumber(display, floatType, kDig()) + " R";
    }
    return formatKnobNumber(0.0f, floatType, kDig());
}

float PanKnobCore::angleFor(float v) const
{
    // Both are divisors below. With kMax 100 and step 1, a value of 50 is 50 steps of 1.5 degrees,
    // so the knob goes to 75.
    if (kStep() == 0.0f || kMax() == 0.0f) {
        return 0.0f;
    }
    const float steps = round3(single(static_cast<double>(v) / static_cast<double>(kStep())));
    // Unrounded angle per step, for the same reason as on the rotary knob.
    const float perStep = single(static_cast<double>(single(static_cast<double>(kStep()) * 150.0)) /
                                 static_cast<double>(kMax()));
    if (!std::isfinite(perStep)) {
        return 0.0f;
    }
    return single(static_cast<double>(steps) * static_cast<double>(perStep));
}

}  // namespace irr::controls
