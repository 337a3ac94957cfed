/*
 * Supplies one Qt style sheet that gives the matcher and test-signal widgets their dark look.
 * General rules by widget class are refined by rules keyed on an object name or a role property.
 * The link is by string alone, so a widget renamed in code loses its special look without a build
 * error.
 */
#include "irtools/MatcherStyle.h"

#include "controls/PaintedIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace irr::irtools {

// The colours repeat the header's constants without the alpha byte: kMatcherAccent 0xFF00BFFF is
// #00BFFF here, and kSpectrumIColour 0xFF0AA7F0 is the checked colour of btnSpec1. Change both
// places together, or the toggles no longer match their curves.
QString matcherStyleSheet()
{
    // The role is a dynamic property that Qt reads when it polishes a widget, so a later change
    // needs a repolish. The btnSpec rules beat the toggle rule because an object name is more
    // specific than a property.
    return QStringLiteral(R"(
QWidget { color: #E0E6EC; font-family: "Roboto"; font-size: 15px; }
QLabel { background: transparent; }
QWidget#tabMatcher { background: #161C22; }
QWidget#tabTestSignal { background: #222B34; }
QFrame#MatcherHeader { background: #222B34; }
QLabel#Label207 { font-size: 17px; font-weight: 600; letter-spacing: 1px; }
QLabel#Label214 { color: #1E90FF; font-size: 17px; font-weight: 600; }
QLabel#Label210 { color: #F5897D; font-size: 17px; font-weight: 600; }
QLabel#Label216 { font-size: 22px; font-weight: 500; }
QLabel[role="caption"] { color: #859094; }
QLabel#lbMatcherBusy { color: #00BFFF; }
QLineEdit { background: #1D252D; border: 1px solid #314253; border-radius: 6px; padding: 0 70px 0 8px; }
QLineEdit:focus { border-color: #00BFFF; }
QToolButton { background: transparent; border: none; color: #E0E6EC; font-weight: 600; }
QToolButton:hover { color: #00BFFF; }
QComboBox, QSpinBox { background: #1D252D; border: 1px solid #314253; border-radius: 6px; padding: 0 8px; }
QComboBox:hover, QSpinBox:hover { border-color: #00BFFF; }
QComboBox QAbstractItemView { background: #222B34; border: 1px solid #314253; selection-background-color: #00BFFF;
                              selection-color: #161C22; }
QPushButton { background: #314253; border: none; border-radius: 8px; padding: 6px 14px; font-size: 16px;
              font-weight: 500; }
QPushButton:hover { background: #3D5368; }
QPushButton:pressed { background: #00BFFF; color: #161C22; }
QPushButton[role="icon"] { background: transparent; padding: 0px; }
QPushButton[role="icon"]:hover { background: #314253; }
QPushButton[role="toggle"] { background: #1D252D; border: 1px solid #314253; border-radius: 6px; padding: 0px;
                             font-weight: 600; color: #859094; }
QPushButton#btnSpec1:checked { background: #0AA7F0; color: #161C22; border-color: #0AA7F0; }
QPushButton#btnSpec2:checked { background: #F5978D; color: #161C22; border-color: #F5978D; }
QPushButton#btnSpecM:checked { background: #E6E6E6; color: #161C22; border-color: #E6E6E6; }
QMenu { background: #222B34; border: 1px solid #314253; padding: 4px; }
QMenu::item { padding: 6px 18px; }
QMenu::item:selected { background: #00BFFF; color: #161C22; }
QMenu::separator { height: 1px; background: #314253; margin: 4px 8px; }
)");
}

}  // namespace irr::irtools
