#pragma once
// The firmware page `tabRecovery`, shown instead of the editor when the unit
// starts in its recovery mode. The firmware job wires its buttons.

#include <QWidget>

namespace irr::editor {

// Builds the page with its named controls: Label228, Label623..Label625,
// CornerButton10, ProgressBar1, Layout596, Layout597 (Label44, CornerButton9).
QWidget* buildRecoveryPage(QWidget* parent = nullptr);

}  // namespace irr::editor
