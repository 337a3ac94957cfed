#pragma once
// The shared look of the effect pages: stage-dark panels, captions under the
// knobs, value labels centred on them, and the two kinds of check box (on/off
// switch and the chain-link box between left and right).

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QString>

namespace irr::controls {
class KnobWidget;
}

namespace irr::editor {

// Style sheet of a whole editor view (stage, chain bar, radios, check boxes).
QString editorStyleSheet();

// A rounded panel that groups the knobs of one column or row.
QFrame* makePanel(QWidget* parent, const QRect& geometry);

// Caption under a knob: the name in light text and the unit below it, both
// centred on the knob's horizontal middle.
void addKnobCaption(QWidget* parent, const QRect& knobGeometry, const QString& name, const QString& unit);

// A label laid over the knob's centre showing the knob's value as text; clicks
// pass through to the knob.
QLabel* addValueLabel(controls::KnobWidget* knob, const QString& objectName);

// The on/off switch of an effect block ("CheckBoxOnOffStyle").
QCheckBox* makeOnOffBox(QWidget* parent, const QString& objectName, const QString& hint);
// The chain-link box that ties the left controls to the right ones ("CheckBox1Style1").
QCheckBox* makeLinkBox(QWidget* parent, const QString& objectName);

}  // namespace irr::editor
