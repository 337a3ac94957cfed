/*
 * Draws the state dot as an antialiased ellipse in a fixed 10 by 10 widget and gives the tile
 * around it a fixed 20 by 50 size.
 */
#include "editor/effects/view/ChainWidgets.h"

#include "editor/effects/EditorColours.h"

#include <QPainter>

namespace irr::editor {

ChainCircle::ChainCircle(QWidget* parent)
    : QWidget(parent)
    , fill_(QColor::fromRgba(kColourBlockOn))
{
    setFixedSize(10, 10);
    // Presses fall through the dot to the tile beneath, which emits the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChainCircle::setFillColor(const QColor& colour)
{
    if (colour == fill_)
        return;
    fill_ = colour;
    update();
}

void ChainCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

ChainTile::ChainTile(QWidget* parent)
    : controls::ClickableTile(parent)
{
    setFixedSize(20, 50);
}

}  // namespace irr::editor
