#pragma once
// A framed tile that acts on a left click: the SYNC tiles of the delay and
// modulation pages and the delay pages' mode tiles. Its look comes from the
// page's style sheet (irrRole "tile").

#include "controls/ClickableTile.h"
#include <QString>

#include <functional>

class QLabel;

namespace irr::editor {

class ClickTile : public controls::ClickableTile {
public:
    // Without valueName: the caption alone, 160 x 36. With it: a small caption
    // over an accent-coloured label named valueName, valueWidth x 44.
    ClickTile(const char* name, const QString& caption, std::function<void()> onClick, QWidget* parent,
              const char* valueName = nullptr, int valueWidth = 104);
    QLabel* valueLabel() const { return value_; }

private:
    QLabel* value_ = nullptr;
};

}  // namespace irr::editor
