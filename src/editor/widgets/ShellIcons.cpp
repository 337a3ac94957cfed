/*
 * Paints two icons with QPainter, in fractions of the given size, so the shapes scale with it.
 * menuIcon draws once into a pixmap, while BluetoothGlyph paints itself anew on each paint event
 * in its current colour.
 */
#include "editor/widgets/ShellIcons.h"

#include "controls/PaintedIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace irr::editor {

QIcon menuIcon(QColor colour, int size)
{
    QPixmap pixmap = controls::iconCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 40 the pen is 4 wide and the three lines run from x 8 to 32 at y 12, 20 and 28.
    QPen pen(colour, size / 10.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const double left = size * 0.2, right = size * 0.8;
    for (double y : {0.3, 0.5, 0.7})
        p.drawLine(QPointF(left, size * y), QPointF(right, size * y));
    return QIcon(pixmap);
}

BluetoothGlyph::BluetoothGlyph(QWidget* parent) : QWidget(parent), fill_(Qt::gray)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void BluetoothGlyph::setFillColor(const QColor& colour)
{
    fill_ = colour;
    update();
}

void BluetoothGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    // The Bluetooth rune: a vertical stroke with two arrow heads crossing it.
    QPainterPath rune;
    // One unbroken line: its two long diagonals cross at half height, close to the upright at 0.48
    // of the width.
    rune.moveTo(w * 0.2, h * 0.28);
    rune.lineTo(w * 0.75, h * 0.72);
    rune.lineTo(w * 0.48, h * 0.92);
    rune.lineTo(w * 0.48, h * 0.08);
    rune.lineTo(w * 0.75, h * 0.28);
    rune.lineTo(w * 0.2, h * 0.72);
    p.setPen(QPen(fill_, std::max(2.0, w * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rune);
}

}  // namespace irr::editor
