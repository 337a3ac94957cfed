#pragma once

#include "controls/ArcValueRange.h"
#include "controls/KnobSetup.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace irr::controls {

// Everything a knob does without a widget: the angle, the display grid and
// its rounding, the value text, drag, wheel and release rules, and when a
// change is announced. The widgets only paint from it and forward pointer
// events; tests drive it directly.
//
// Arithmetic is in single precision with every step computed in double and
// stored back as single, so displays agree with what the unit's tables expect.
class KnobCore {
public:
    virtual ~KnobCore() = default;
    KnobCore(const KnobCore&) = delete;
    KnobCore& operator=(const KnobCore&) = delete;

    // Raised on every change of the angle while tracking (drag, wheel, code),
    // once per drag at the release with tracking off, and by the release rule.
    std::function<void()> onChange;
    // The drawn state (arc, dot or text) changed: the widget repaints.
    std::function<void()> onRepaint;

    // Display grid.
    float kMin() const { return kMin_; }
    float kMax() const { return kMax_; }
    float kStep() const { return kStep_; }
    void setKMin(float v);
    void setKMax(float v);
    void setKStep(float v);
    KnobValueType valueType() const { return valueType_; }
    void setValueType(KnobValueType t);
    int kDig() const { return kDig_; }
    void setKDig(int digits);
    float wheelFactor() const { return wheelFactor_; }
    // Zero or negative factors are replaced by 40.
    void setWheelFactor(float f);

    bool showValue() const { return showValue_; }
    void setShowValue(bool on);
    bool tracking() const { return tracking_; }
    void setTracking(bool on) { tracking_ = on; }

    // Angle in degrees (rotary 0..300, pan -150..150).
    float value() const { return static_cast<float>(range_.value()); }
    void setValue(float angle);
    float frequency() const;
    void setFrequency(float degrees);
    float angleMin() const { return static_cast<float>(range_.min()); }
    float angleMax() const { return static_cast<float>(range_.max()); }

    // Display value, rounded to three decimals, as last computed.
    float kvalue() const { return kvalue_; }
    // Moves the knob to the angle of display value v (raising the change as
    // for any move when the angle changes).
    void setKvalue(float v);

    // The value text as last computed (drawn only with showValue on).
    const std::string& text() const { return text_; }
    // The angle the arc and the dot are drawn at.
    float arcAngle() const { return arcAngle_; }

    // Pointer input, in the knob's own pixel coordinates.
    void pressLeft(float x, float y);
    void move(float x, float y, bool leftButtonHeld);
    void releaseLeft(float x, float y);
    void wheel(int delta);
    bool pressing() const { return pressing_; }

    // Redraws the arc, the dot and the text from the current angle (when the
    // look is first applied or replaced).
    void applyStyle();

    // Piecewise-linear coefficient table built from (x, y) points.
    void setTickArray(std::span<const float> points);
    const std::vector<float>& tickArray() const { return tickTable_; }

    // The display value and text for any angle, without touching the knob.
    virtual float displayAt(float angle) const = 0;
    virtual std::string textFor(float display) const = 0;
    // The angle that setKvalue(v) moves to (before the range clamps it).
    virtual float angleFor(float v) const = 0;

protected:
    KnobCore(double angleMin, double angleMax, float kMax);

private:
    void updateText();
    void beforeChange(double pending);
    void changed();
    void afterChange();
    void repaint();

    ArcValueRange range_;
    float kMin_ = 0.0f;
    float kMax_;
    float kStep_ = 1.0f;
    KnobValueType valueType_ = KnobValueType::Integer;
    int kDig_ = 2;
    float wheelFactor_ = 40.0f;
    bool showValue_ = false;
    bool tracking_ = true;

    bool isChanged_ = false;
    bool pressing_ = false;
    float oldX_ = 0.0f;
    float oldY_ = 0.0f;
    float shownValue_ = 0.0f;
    float arcAngle_ = 0.0f;
    float kvalue_ = 0.0f;
    std::string text_;
    std::vector<float> tickTable_;
};

// Rotary knob: 0..300 degrees from the lower left, display kMin + n x kStep.
class RotaryKnobCore final : public KnobCore {
public:
    RotaryKnobCore();
    float displayAt(float angle) const override;
    std::string textFor(float display) const override;
    float angleFor(float v) const override;
    // Degrees per grid step, or 0 when the grid is empty (no range or no step).
    float degreesPerStep() const;
};

// Pan knob: -150..150 degrees around the top, display a signed step count
// shown as "n L", "0", "n R".
class PanKnobCore final : public KnobCore {
public:
    PanKnobCore();
    float displayAt(float angle) const override;
    std::string textFor(float display) const override;
    float angleFor(float v) const override;
};

}  // namespace irr::controls
