#include "controls/PaintedIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace irr::controls {

QPixmap iconCanvas(int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon cameraIcon(QColor colour, int size)
{
    QPixmap pixmap = iconCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, size / 16.0));
    p.setBrush(Qt::NoBrush);
    const QRectF body(size * 0.12, size * 0.3, size * 0.76, size * 0.52);
    p.drawRoundedRect(body, size * 0.08, size * 0.08);
    p.drawRect(QRectF(size * 0.36, size * 0.2, size * 0.28, size * 0.1));
    p.drawEllipse(body.center(), size * 0.15, size * 0.15);
    return QIcon(pixmap);
}

QIcon eyeIcon(QColor colour, int size, bool struck)
{
    QPixmap pixmap = iconCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, size / 14.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath lids;
    lids.moveTo(size * 0.08, size * 0.5);
    lids.quadTo(size * 0.5, size * 0.1, size * 0.92, size * 0.5);
    lids.quadTo(size * 0.5, size * 0.9, size * 0.08, size * 0.5);
    p.drawPath(lids);
    p.setBrush(colour);
    p.drawEllipse(QPointF(size * 0.5, size * 0.5), size * 0.12, size * 0.12);
    if (struck)
        p.drawLine(QPointF(size * 0.15, size * 0.85), QPointF(size * 0.85, size * 0.15));
    return QIcon(pixmap);
}

}  // namespace irr::controls
