#pragma once
// The shared look of the effect pages: stage-dark panels, captions under the
// knobs, value labels centred on them, and the two kinds of check box (on/off
// switch and the chain-link box between left and right).

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QString>

#include "controls/KnobSetup.h"
#include "controls/KnobStyle.h"
#include "editor/effects/KnobRange.h"

#include <cstdint>
#include <span>
#include <string_view>

class QComboBox;

namespace irr::controls {
class KnobWidget;
}

namespace irr::editor {

// The window's design width and the height of its overlay panel: the pages
// that open in the panel are laid out to this size.
inline constexpr int kDesignWidth = 1280;
inline constexpr int kOverlayHeight = 150;

// "#rrggbb" of an ARGB colour, for style sheets.
QString colourHex(std::uint32_t argb);
// Names and texts held by the unit are Latin-1.
QString latin1Text(std::string_view s);

// A knob in whole steps from kMin to kMax (kMax may lie below kMin).
controls::KnobSetup knobSetup(float kMin, float kMax, bool showValue = true);
controls::KnobSetup knobSetup(KnobRange range, bool showValue = true);

// Style sheet of a whole editor view (stage, chain bar, radios, check boxes).
QString editorStyleSheet();

// A rounded panel that groups the knobs of one column or row.
QFrame* makePanel(QWidget* parent, const QRect& geometry);

// Caption under a knob: the name in light text and the unit below it, both
// centred on the knob's horizontal middle.
void addKnobCaption(QWidget* parent, const QRect& knobGeometry, const QString& name, const QString& unit);

// A label laid over the knob's centre showing the knob's value as text; clicks
// pass through to the knob. Its text is as large as a knob's own value text
// unless the row's knobs all carry labels of another size.
QLabel* addValueLabel(controls::KnobWidget* knob, const QString& objectName,
                      int pixels = controls::kKnobValueTextPixels);

// The on/off switch of an effect block ("CheckBoxOnOffStyle").
QCheckBox* makeOnOffBox(QWidget* parent, const QString& objectName, const QString& hint);
// The chain-link box that ties the left controls to the right ones ("CheckBox1Style1").
QCheckBox* makeLinkBox(QWidget* parent, const QString& objectName);

// A page's on/off switch, in a holder of its own at (40, top) that others may
// bind clicks to.
QCheckBox* makePageOnBox(QWidget* page, const char* holderName, const char* boxName, int top);

// A popup box filled with the unit's names for its values.
QComboBox* makeCombo(QWidget* parent, const char* name, std::span<const std::string_view> items, const QRect& g,
                     int maxVisibleItems = 10);
// A small caption in the unit colour (irrRole "small").
QLabel* smallLabel(QWidget* parent, const QString& text, const QRect& g);

// Brings a page to the front of the stack it sits in, if it sits in one.
void showInStack(QWidget* page);

// The popup boxes of the effect pages.
QString comboBoxStyle();
// The delay and modulation pages: popups, headers, small captions and click tiles.
QString effectPageStyle();

}  // namespace irr::editor
