/*
 * Paints the close, camera and eye icons with QPainter instead of loading image files. Each icon
 * starts on the transparent canvas from iconCanvas, and coordinates and pen widths are fractions
 * of the requested size, so the proportions hold at any size. closePixmap holds the cross-in-ring
 * drawing; closeIcon wraps it, and showAsCloseButton puts that icon on a button.
 */
#include "controls/PaintedIcons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

namespace irr::controls {

QPixmap iconCanvas(int size)
{
    // For size 30 the pixmap has 60 by 60 pixels, but the ratio of 2 lets painters keep using
    // coordinates from 0 to 30.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon closeIcon(QColor colour, int size) { return QIcon(closePixmap(colour, size)); }

QPixmap closePixmap(QColor colour, int size)
{
    QPixmap pixmap = iconCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, size / 12.0, Qt::SolidLine, Qt::RoundCap));
    // At size 30 the cross runs from 8.4 to 21.6, well inside the ring, which spans 2.4 to 27.6.
    const double m = size * 0.28;
    p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
    p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
    p.setPen(QPen(colour, size / 18.0));
    p.drawEllipse(QRectF(size * 0.08, size * 0.08, size * 0.84, size * 0.84));
    return pixmap;
}

void showAsCloseButton(QAbstractButton& button, QColor colour, int size)
{
    button.setText(QString());
    button.setIcon(closeIcon(colour, size));
    button.setIconSize(QSize(size, size));
    button.setToolTip(QStringLiteral("Close"));
    button.setCursor(Qt::PointingHandCursor);
    // The icon alone, on every overlay alike, lit when the mouse is over it.
    button.setStyleSheet(QStringLiteral("QAbstractButton { background: transparent; border: none; }"
                                        "QAbstractButton:hover { background: rgba(255, 255, 255, 24); border-radius: 8px; }"));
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
    // A quadratic curve reaches only halfway to its control point: the lids peak at 0.3 and 0.7 of
    // the size, not 0.1 and 0.9.
    lids.quadTo(size * 0.5, size * 0.1, size * 0.92, size * 0.5);
    lids.quadTo(size * 0.5, size * 0.9, size * 0.08, size * 0.5);
    p.drawPath(lids);
    // The brush is set after the lids are drawn, so only the pupil is filled.
    p.setBrush(colour);
    p.drawEllipse(QPointF(size * 0.5, size * 0.5), size * 0.12, size * 0.12);
    if (struck)
        p.drawLine(QPointF(size * 0.15, size * 0.85), QPointF(size * 0.85, size * 0.15));
    return QIcon(pixmap);
}

}  // namespace irr::controls
