#pragma once
// Where the window opens: at its design size, centred on the screen's free
// area; on a screen smaller than that it shrinks with its aspect ratio kept
// until it fits. Never placed off the screen's free area.

#include <QRect>
#include <QSize>

namespace irr::editor {

// The window's rectangle for a screen whose free area is `available`.
QRect windowPlacement(const QSize& design, const QRect& available);

}  // namespace irr::editor
