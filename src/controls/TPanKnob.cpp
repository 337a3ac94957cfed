/*
 * Sets up the pan knob on a PanKnobCore and, unlike the rotary knob, passes wheel factors on as
 * floats, so fractions are not cut off here.
 */
#include "controls/TPanKnob.h"

namespace irr::controls {

TPanKnob::TPanKnob(QWidget* parent) : KnobWidget(std::make_unique<PanKnobCore>(), true, parent) {}

TPanKnob::TPanKnob(const KnobSetup& setup, QWidget* parent) : TPanKnob(parent)
{
    configure(setup);
}

float TPanKnob::kWheelFactor() const
{
    return core().wheelFactor();
}

void TPanKnob::setKWheelFactor(float factor)
{
    core().setWheelFactor(factor);
}

void TPanKnob::applyWheelFactor(float factor)
{
    setKWheelFactor(factor);
}

}  // namespace irr::controls
