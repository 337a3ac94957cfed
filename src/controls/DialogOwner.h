#pragma once
// Dialogs and message boxes are windows of their own over the program's
// window. A window parented to a widget inside the scaled view would be drawn
// into the scene as an empty box; its owner is therefore the top-level window
// that holds the view.

class QWidget;

namespace irr::controls {

// The top-level window that shows `widget` on the screen: its own window, or,
// for a widget inside a graphics view, the window that holds the view. Null
// stays null.
QWidget* dialogOwner(QWidget* widget);

}  // namespace irr::controls
