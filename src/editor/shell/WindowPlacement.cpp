#include "editor/shell/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace irr::editor {

QRect windowPlacement(const QSize& design, const QRect& available)
{
    if (design.isEmpty() || available.isEmpty())
        return QRect(available.topLeft(), design);
    const double factor = std::min({1.0, double(available.width()) / design.width(),
                                    double(available.height()) / design.height()});
    const QSize size(std::max(1, int(std::floor(design.width() * factor))),
                     std::max(1, int(std::floor(design.height() * factor))));
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    // A centre that would push the window over the top or left edge gives way to the edge.
    placed.moveTopLeft(QPoint(std::max(placed.left(), available.left()), std::max(placed.top(), available.top())));
    return placed;
}

}  // namespace irr::editor
