#pragma once
// Marks the preset the unit plays in the preset list: its row carries an
// accent bar at the left and a bold name, wherever the list's cursor is.

#include "link/core/LinkState.h"

class QListWidget;

namespace irr::editor {

// Draws the mark on `list` from `state`'s current preset number; the list
// repaints it whenever it repaints, so a new current preset only needs an update.
void markCurrentPreset(QListWidget& list, link::LinkState& state);

}  // namespace irr::editor
