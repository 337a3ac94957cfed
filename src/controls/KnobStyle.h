#pragma once

#include <QString>

#include <string>

class QPainter;
class QRectF;

namespace irr::controls {

// The four looks of the knobs. Each is drawn from the geometry and colours of
// the style of the same name.
enum class KnobStyleKind {
    Knob,       // "Knobstyle": 300-degree track from the lower left, value arc, text
    PanKnob,    // "PanKnobstyle": track, value arc from the top, text, fixed dot above the centre
    PanKnob1,   // "PanKnobstyle1": track, value arc, text, a dot on the rim that turns with the value
    PanKnob2,   // "PanKnobstyle2": a light knob face with a dark pointer dot that turns, text over it
};

// The style for a lookup name; an unknown or empty name gives the class default
// (Knob for rotary knobs, PanKnob for pan knobs).
KnobStyleKind knobStyleFromName(const QString& name, bool panKnob);
QString knobStyleName(KnobStyleKind kind);

// What one paint needs: everything the style elements would hold.
struct KnobPaintState {
    float arcSweep = 0.0f;   // sweep of the value arc in degrees (clockwise positive)
    float dotAngle = 0.0f;   // rotation of the turning dot (pan styles 1 and 2)
    bool showText = false;
    std::string text;
};

// Paints a knob of the given style into rect.
void paintKnob(QPainter& painter, const QRectF& rect, KnobStyleKind kind, const KnobPaintState& state);

// Pixel size of every knob's value text, whatever its style; labels that stand
// in for a knob's own text use it too, so a row of knobs reads alike.
constexpr int kKnobValueTextPixels = 18;

// Family used for knob texts: Roboto when installed, else the platform's sans serif.
QString knobFontFamily();

}  // namespace irr::controls
