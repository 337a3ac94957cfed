#pragma once

#include "controls/KnobWidget.h"

namespace irr::controls {

// The knob for values centred on zero (balance, pan, signed levels): a travel
// from -150 to +150 degrees around the top; its display value is the signed
// number of steps, shown as "n L", "0" or "n R". kMin takes no part in the
// maths (pages set it to -kMax). Default style "PanKnobstyle", kMax 100.
class TPanKnob : public KnobWidget {
    Q_OBJECT
    Q_PROPERTY(float kWheelFactor READ kWheelFactor WRITE setKWheelFactor)

public:
    explicit TPanKnob(QWidget* parent = nullptr);
    explicit TPanKnob(const KnobSetup& setup, QWidget* parent = nullptr);

    float kWheelFactor() const;
    // Zero or negative factors are stored as 40.
    void setKWheelFactor(float factor);

protected:
    void applyWheelFactor(float factor) override;
};

}  // namespace irr::controls
