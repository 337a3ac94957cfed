#include "editor/effects/eq/EqWidgets.h"

#include "editor/effects/EditorColours.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace irr::editor {

// ---- EqTrackBar --------------------------------------------------------------

EqTrackBar::EqTrackBar(int maximum, QWidget* parent)
    : QSlider(Qt::Vertical, parent)
{
    // Kept in tenths, so that a value set by the program keeps its half steps.
    setRange(0, maximum * 10);
    setSingleStep(10);
    setPageStep(10);
    setInvertedAppearance(true);  // 0 at the top
    setInvertedControls(true);    // the wheel and the arrow keys move the handle the way they point
    setCursor(Qt::PointingHandCursor);
    // The player moves in whole steps: snap each action before its value is taken.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int) {
        setSliderPosition(static_cast<int>(std::lround(sliderPosition() / 10.0)) * 10);
    });
}

void EqTrackBar::SetValue(double v)
{
    if (!std::isfinite(v))
        return;
    setValue(static_cast<int>(std::lround(std::clamp(v * 10.0, double(minimum()), double(maximum())))));
}

void EqTrackBar::takeGestures()
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::TapAndHoldGesture);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::SwipeGesture);
}

bool EqTrackBar::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        event->accept();
        emit gestured();
        return true;
    }
    return QSlider::event(event);
}

void EqTrackBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit doubleClicked();
}

// ---- EqIcon ------------------------------------------------------------------

namespace {

// Response curves of the band types over x in [0, 1]; 1 is the top of the icon.
double curve(int shape, double x)
{
    switch (shape) {
    case 0: return 0.42 + 0.45 * std::exp(-std::pow((x - 0.5) / 0.13, 2));                  // peak
    case 1: return 0.62 / (1 + std::pow(x / 0.62, 10));                                      // high cut
    case 2: return 0.62 / (1 + std::pow((1 - x) / 0.62, 10));                                // low cut
    case 3: return 0.88 * std::exp(-std::pow((x - 0.5) / 0.17, 2));                          // band pass
    case 4: return 0.62 - 0.58 * std::exp(-std::pow((x - 0.5) / 0.06, 2));                   // notch
    case 5: return 0.36 + 0.44 / (1 + std::exp((x - 0.5) * 14));                             // low shelf
    case 6: return 0.36 + 0.44 / (1 + std::exp(-(x - 0.5) * 14));                            // high shelf
    default: return 0.5;
    }
}

}  // namespace

EqIcon::EqIcon(int shape, QColor fill, QWidget* parent)
    : QWidget(parent)
    , shape_(shape)
    , fill_(fill)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EqIcon::setShape(int shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    update();
}

void EqIcon::setFillColor(const QColor& c)
{
    if (c == fill_)
        return;
    fill_ = c;
    update();
}

void EqIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path(QPointF(r.left(), r.bottom()));
    constexpr int kPoints = 48;
    for (int i = 0; i <= kPoints; ++i) {
        const double x = double(i) / kPoints;
        path.lineTo(r.left() + x * r.width(), r.bottom() - curve(shape_, x) * r.height());
    }
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    // An unlit icon's fill is close to the panel behind it: a lighter rim
    // keeps its shape readable.
    constexpr int kDarkFill = 80;
    if (fill_.lightness() < kDarkFill)
        p.setPen(QPen(fill_.lighter(260), 1.5));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawPath(path);
}

// ---- EqClickArea ---------------------------------------------------------------

void EqClickArea::paintEvent(QPaintEvent*)
{
    if (!hover_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(kColourPanelEdge), 1));
    p.setBrush(QColor::fromRgba(0x20FFFFFF));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

void EqClickArea::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
}

void EqClickArea::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
}

}  // namespace irr::editor
