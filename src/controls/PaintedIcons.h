#pragma once
// Icons drawn in code so they stay sharp at every scale of the window, shared
// by the pages that show them.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace irr::controls {

// A transparent square to draw a `size` icon on, at twice the pixels so it
// stays crisp when the window is scaled up.
QPixmap iconCanvas(int size);

// The screenshot tile's camera.
QIcon cameraIcon(QColor colour, int size);

// The eye of a password field: open while the digits show, struck through
// while they are hidden.
QIcon eyeIcon(QColor colour, int size, bool struck);

}  // namespace irr::controls
