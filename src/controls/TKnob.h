#pragma once

#include "controls/KnobWidget.h"

namespace irr::controls {

// The rotary knob of the parameter pages: a 300-degree travel whose display
// value runs from kMin at the lower left to kMax at the lower right in steps
// of kStep. Default style "Knobstyle".
class TKnob : public KnobWidget {
    Q_OBJECT
    Q_PROPERTY(int kWheelFactor READ kWheelFactor WRITE setKWheelFactor)

public:
    explicit TKnob(QWidget* parent = nullptr);
    explicit TKnob(const KnobSetup& setup, QWidget* parent = nullptr);

    int kWheelFactor() const;
    // Factors below 1 are stored as 40.
    void setKWheelFactor(int factor);

protected:
    void applyWheelFactor(float factor) override;
};

}  // namespace irr::controls
