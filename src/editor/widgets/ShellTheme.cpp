/*
 * Holds the shell's look in one style sheet text. Rules for all widgets are refined by rules for
 * roles, which setRole stores as a property, and for single object names. The colours are written
 * out as text and repeat constants of the header: #161C22 is kBackground, #222B34 kPanel, #314253
 * kPanelRaised, #00BFFF kAccent, #E0E6EC kText, #859094 kMuted and #FF6347 kWarning. The two are
 * not linked, so a colour changed in one place must be changed in the other. Names and roles are
 * matched as text too: renaming a widget drops its rules without an error.
 */
#include "editor/widgets/ShellTheme.h"

namespace irr::editor::theme {

// Of two rules that fit equally well the later wins, so :pressed has to stand after :hover, as a
// pressed button is usually hovered too. A name outweighs a state, which is why Layout318 needs a
// hover rule of its own. A property such as role or long is matched when Qt polishes the widget;
// changed later, it shows only once the style is applied again. A radius of 5 on a 10 px bar gives
// the handle round ends, and its minimum length keeps it large enough to grab in long lists.
QString shellStyleSheet()
{
    // Object-name selectors only for the shell's own big texts; the pages bring
    // their own. The drop-down and spin arrows and the scroll bars are the
    // window's one look for every page. Every list drops down under its box
    // and scrolls, without the light margins of a list centred on the box.
    return QStringLiteral(R"(
QWidget#ScaledLayout1 { background: #161C22; }
QWidget { color: #E0E6EC; font-family: "Roboto"; font-size: 16px; }
QStackedWidget#tabMain > QWidget { background: #161C22; }
QLabel { background: transparent; }
QLabel[role="muted"] { color: #859094; }
QLabel[role="title"] { font-size: 72px; font-weight: 300; }
QLabel[role="subtitle"] { color: #859094; font-size: 18px; }
QLabel#lbWaitConn { color: #00BFFF; font-size: 34px; font-weight: 500; }
QLabel#lbWaitConn[long="true"] { font-size: 20px; }
QLabel#lbConnHint { color: #E0E6EC; font-size: 20px; }
QFrame#Layout452 { background: #2A1C1C; border: 2px solid #FF6347; border-radius: 10px; }
QFrame#Layout452 QLabel { font-size: 18px; }
QLabel#Label144 { color: #FF6347; font-size: 22px; font-weight: 500; }
QProgressBar { background: #222B34; border: none; border-radius: 4px; }
QProgressBar::chunk { background: #00BFFF; border-radius: 4px; }
QPushButton { background: #314253; border: none; border-radius: 8px; padding: 8px 16px;
              font-size: 18px; font-weight: 500; }
QPushButton:hover { background: #3D5368; }
QPushButton:pressed { background: #00BFFF; color: #161C22; }
QPushButton:disabled { color: #5A656F; background: #222B34; }
QPushButton[role="icon"] { background: transparent; padding: 0px; }
QPushButton[role="icon"]:hover { background: #314253; }
QFrame#TopBar, QFrame#MatcherHeader { background: #222B34; }
QFrame#MultiView1 { background: #222B34; border-left: 1px solid #314253; }
QFrame#MultiView2 { background: #222B34; border-bottom: 2px solid #00BFFF; }
QLabel#Label343 { font-size: 24px; font-weight: 500; }
QLabel#Label342 { color: #00BFFF; font-size: 24px; font-weight: 500; }
QLabel#lbCloseQuestion { font-size: 30px; font-weight: 500; }
QPushButton#Layout318 { background: #FF6347; color: #161C22; }
QPushButton#Layout318:hover { background: #FF7F66; }
QWidget#tabBTPass QSpinBox { background: #1B242D; color: #E0E6EC; border: 1px solid #3A4B5C; border-radius: 8px;
                              font-size: 26px; selection-background-color: #00BFFF; }
QWidget#tabBTPass QSpinBox:focus { border-color: #00BFFF; }
QComboBox { combobox-popup: 0; }
QComboBox::drop-down { border: none; width: 22px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/style/arrow-down.png); width: 10px; height: 6px; }
QComboBox::down-arrow:hover, QComboBox::down-arrow:on { image: url(:/style/arrow-down-lit.png); }
QComboBox::down-arrow:disabled { image: url(:/style/arrow-down-off.png); }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 20px;
                                                             border: none; background: transparent; }
QAbstractSpinBox::up-button { subcontrol-position: top right; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QAbstractSpinBox::up-arrow { image: url(:/style/arrow-up.png); width: 8px; height: 5px; }
QAbstractSpinBox::down-arrow { image: url(:/style/arrow-down.png); width: 8px; height: 5px; }
QAbstractSpinBox::up-arrow:hover { image: url(:/style/arrow-up-lit.png); }
QAbstractSpinBox::down-arrow:hover { image: url(:/style/arrow-down-lit.png); }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off { image: url(:/style/arrow-up-off.png); }
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off { image: url(:/style/arrow-down-off.png); }
QScrollBar:vertical { background: #1B242D; width: 10px; margin: 0px; border: none; }
QScrollBar:horizontal { background: #1B242D; height: 10px; margin: 0px; border: none; }
QScrollBar::handle:vertical { background: #3A4B5C; border-radius: 5px; min-height: 32px; }
QScrollBar::handle:horizontal { background: #3A4B5C; border-radius: 5px; min-width: 32px; }
QScrollBar::handle:hover { background: #4E6478; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)");
}

}  // namespace irr::editor::theme
