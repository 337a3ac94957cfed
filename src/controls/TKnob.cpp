/*
 * Sets up the rotary knob on a RotaryKnobCore and keeps its wheel factor a whole number of at
 * least 1.
 */
#include "controls/TKnob.h"

#include <cmath>
#include <limits>

namespace irr::controls {

namespace {
constexpr int kDefaultWheelFactor = 40;
}

TKnob::TKnob(QWidget* parent) : KnobWidget(std::make_unique<RotaryKnobCore>(), false, parent)
{
    setKWheelFactor(kDefaultWheelFactor);
}

TKnob::TKnob(const KnobSetup& setup, QWidget* parent) : TKnob(parent)
{
    // configure() reaches the virtual applyWheelFactor, so it runs here and not in the base
    // constructor.
    configure(setup);
}

int TKnob::kWheelFactor() const
{
    return static_cast<int>(core().wheelFactor());
}

void TKnob::setKWheelFactor(int factor)
{
    core().setWheelFactor(static_cast<float>(factor < 1 ? kDefaultWheelFactor : factor));
}

void TKnob::applyWheelFactor(float factor)
{
    // The rotary knob keeps whole factors; anything not representable falls to the default.
    const double whole = std::trunc(static_cast<double>(factor));
    // Checked before the cast, since converting an out-of-range double to int is undefined; 2.9
    // becomes 2, 0.5 becomes 40.
    const bool fits = std::isfinite(whole) && whole >= 1.0 && whole <= std::numeric_limits<int>::max();
    setKWheelFactor(fits ? static_cast<int>(whole) : kDefaultWheelFactor);
}

}  // namespace irr::controls
