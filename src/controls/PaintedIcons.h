#pragma once
// Icons drawn in code so they stay sharp at every scale of the window, shared
// by the pages that show them.

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QAbstractButton;

namespace irr::controls {

// A transparent square to draw a `size` icon on, at twice the pixels so it
// stays crisp when the window is scaled up.
QPixmap iconCanvas(int size);

// The one close icon of every overlay and page: a cross in a ring, in the
// caption colour at this size on the overlays.
inline constexpr QRgb kCloseIconColour = 0xFFE0E6EC;
inline constexpr int kCloseIconSize = 30;
QIcon closeIcon(QColor colour, int size);
// The same on a closing control that is not a button.
QPixmap closePixmap(QColor colour, int size);
// Makes `button` an overlay's close button: the close icon, no text, the
// "Close" hint and the hand cursor.
void showAsCloseButton(QAbstractButton& button, QColor colour, int size);

// The screenshot tile's camera.
QIcon cameraIcon(QColor colour, int size);

// The eye of a password field: open while the digits show, struck through
// while they are hidden.
QIcon eyeIcon(QColor colour, int size, bool struck);

}  // namespace irr::controls
