#pragma once

#include <QString>

#include <optional>

namespace irr::controls {

// How a knob formats its value text.
enum class KnobValueType { Integer, Float };

// Construction parameters of one knob, so that a page can build its knobs from
// a table. Fields left at their defaults keep the knob class's own defaults,
// except the grid, which every knob of the window sets.
struct KnobSetup {
    float kMin = 0.0f;   // display value at the start of the travel
    float kMax = 0.0f;   // display value at the end of the travel (pan knob: +kMax at the right stop)
    float kStep = 1.0f;  // step of the display grid
    KnobValueType valueType = KnobValueType::Integer;
    int kDig = 2;                 // decimals of the Float text
    float kWheelFactor = 40.0f;   // wheel delta per degree (a rotary knob truncates it to whole numbers)
    bool showValue = false;       // draw the value text on the knob
    bool tracking = true;         // raise changes during a drag (false: once at the release)
    QString styleLookup;          // empty: the class's own style ("Knobstyle" / "PanKnobstyle")
    std::optional<float> kvalue;  // initial display value, applied after the grid
};

}  // namespace irr::controls
