/*
 * Draws a knob from a paint state and a style kind. paintKnob fits a square into the rectangle and
 * layers the parts on it through small helpers, so a later call covers an earlier one. The helpers
 * may leave pen, brush and font changed, because paintKnob saves and restores the painter around
 * them. Arc angles run clockwise from the right, dot angles clockwise from the top.
 */
#include "controls/KnobStyle.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace irr::controls {

namespace {

// Colours of the style book.
const QColor kDeepSkyBlue(0x00, 0xBF, 0xFF);
const QColor kLightSlateGrey(0x77, 0x88, 0x99);
const QColor kFaceColour(0xE0, 0xE6, 0xEC);
const QColor kPointerColour(0x29, 0x35, 0x40);

constexpr double kStrokeWidth = 4.0;
constexpr double kTrackOpacity = 0.2;
constexpr double kTrackStart = 120.0;  // the track opens at the bottom
// 120 plus 300 ends at 420, the same as 60 degrees, which leaves a 60 degree gap centred on the
// bottom.
constexpr double kTrackSweep = 300.0;
// Measured from here, the pan stops of -150 and 150 land on 120 and 60 degrees, exactly the two
// ends of the track.
constexpr double kPanArcStart = -90.0;  // pan arcs start at the top
constexpr double kFrontArcPadding = 1.0;


// Angles here run clockwise from the positive x axis (screen y points down);
// Qt's arc angles run counter-clockwise, hence the negations.
void strokeArc(QPainter& painter, const QRectF& box, double start, double sweep, const QColor& colour,
               double opacity)
{
    // On a very small knob the insets can shrink the box to nothing or below.
    if (sweep == 0.0 || box.width() <= 0.0 || box.height() <= 0.0) {
        return;
    }
    QPainterPath path;
    // Without this move the path would begin with a straight line from the origin to the arc.
    path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -sweep);
    QPen pen(colour, kStrokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.save();
    // Opacity is painter state, so it is confined to this one stroke.
    painter.setOpacity(opacity);
    painter.strokePath(path, pen);
    painter.restore();
}

// The largest centred square of the rect: arcs and faces are round.
QRectF centredSquare(const QRectF& rect)
{
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0, side, side);
}

QRectF arcBox(const QRectF& square, double padding)
{
    // A stroke lies half on each side of its path, so 2 pixels of inset keep its outer edge inside
    // the square, and the front arc adds 1 more. On a 40 pixel square the boxes are 36 and 34
    // wide.
    const double inset = kStrokeWidth / 2.0 + padding;
    return square.adjusted(inset, inset, -inset, -inset);
}

// A point at distance radius from centre, turned by angle degrees clockwise from the top.
QPointF pointFromTop(const QPointF& centre, double radius, double angle)
{
    const double radians = angle * std::numbers::pi / 180.0;
    // The cosine is subtracted because y grows downwards: angle 0 lies straight above the centre,
    // 90 to its right.
    return {centre.x() + radius * std::sin(radians), centre.y() - radius * std::cos(radians)};
}

void drawDot(QPainter& painter, const QPointF& centre, double diameter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
}

void drawText(QPainter& painter, const QRectF& rect, const KnobPaintState& state, int pixels, const QColor& colour)
{
    if (!state.showText || state.text.empty()) {
        return;
    }
    QFont font(knobFontFamily());
    // A size in pixels, unlike one in points, does not change with the screen's resolution
    // setting.
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter, QString::fromStdString(state.text));
}

void paintTrack(QPainter& painter, const QRectF& square)
{
    strokeArc(painter, arcBox(square, 0.0), kTrackStart, kTrackSweep, kLightSlateGrey, kTrackOpacity);
}

}  // namespace

KnobStyleKind knobStyleFromName(const QString& name, bool panKnob)
{
    if (name == QLatin1String("Knobstyle")) {
        return KnobStyleKind::Knob;
    }
    if (name == QLatin1String("PanKnobstyle")) {
        return KnobStyleKind::PanKnob;
    }
    if (name == QLatin1String("PanKnobstyle1")) {
        return KnobStyleKind::PanKnob1;
    }
    if (name == QLatin1String("PanKnobstyle2")) {
        return KnobStyleKind::PanKnob2;
    }
    // Empty and unknown names end here and get the default of the knob's own class.
    return panKnob ? KnobStyleKind::PanKnob : KnobStyleKind::Knob;
}

QString knobStyleName(KnobStyleKind kind)
{
    switch (kind) {
    case KnobStyleKind::Knob:
        return QStringLiteral("Knobstyle");
    case KnobStyleKind::PanKnob:
        return QStringLiteral("PanKnobstyle");
    case KnobStyleKind::PanKnob1:
        return QStringLiteral("PanKnobstyle1");
    case KnobStyleKind::PanKnob2:
        return QStringLiteral("PanKnobstyle2");
    }
    return QStringLiteral("Knobstyle");
}

// The first answer is kept, so the application object must exist and the program's fonts must be
// registered before the first call.
QString knobFontFamily()
{
    // Looked up once: the font database does not change while the program runs.
    static const QString family = [] {
        const QString roboto = QStringLiteral("Roboto");
        if (QFontDatabase::families().contains(roboto)) {
            return roboto;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

void paintKnob(QPainter& painter, const QRectF& rect, KnobStyleKind kind, const KnobPaintState& state)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF square = centredSquare(rect);
    const QPointF centre = square.center();
    const double radius = square.width() / 2.0;

    switch (kind) {
    case KnobStyleKind::Knob:
        paintTrack(painter, square);
        strokeArc(painter, arcBox(square, kFrontArcPadding), kTrackStart, static_cast<double>(state.arcSweep),
                  kDeepSkyBlue, 1.0);
        drawText(painter, rect, state, kKnobValueTextPixels, kDeepSkyBlue);
        break;
    case KnobStyleKind::PanKnob:
        paintTrack(painter, square);
        strokeArc(painter, arcBox(square, kFrontArcPadding), kPanArcStart, static_cast<double>(state.arcSweep),
                  kDeepSkyBlue, 1.0);
        drawText(painter, rect, state, kKnobValueTextPixels, kDeepSkyBlue);
        drawDot(painter, QPointF(centre.x(), centre.y() - radius * 0.45), 4.0, kDeepSkyBlue);
        break;
    case KnobStyleKind::PanKnob1:
        paintTrack(painter, square);
        strokeArc(painter, arcBox(square, kFrontArcPadding), kPanArcStart, static_cast<double>(state.arcSweep),
                  kDeepSkyBlue, 1.0);
        drawText(painter, rect, state, kKnobValueTextPixels, kDeepSkyBlue);
        // This dot follows the knob at 10 pixels inside the edge, while the one of PanKnob stays
        // fixed above the centre.
        drawDot(painter, pointFromTop(centre, radius - kStrokeWidth - 6.0, static_cast<double>(state.dotAngle)), 4.0,
                kDeepSkyBlue);
        break;
    case KnobStyleKind::PanKnob2: {
        const double faceRadius = std::max(0.0, radius - 10.0);
        drawDot(painter, centre, 2.0 * faceRadius, kFaceColour);
        // The clamps prevent negative radii on small knobs: a 60 pixel square gives a face radius
        // of 20 and a pointer distance of 6, while at 48 pixels or less the pointer stays in the
        // centre.
        const double pointerRadius = std::max(0.0, faceRadius - 14.0);
        drawDot(painter, pointFromTop(centre, pointerRadius, static_cast<double>(state.dotAngle)), 10.0,
                kPointerColour);
        drawText(painter, rect, state, kKnobValueTextPixels, kPointerColour);
        break;
    }
    }
    painter.restore();
}

}  // namespace irr::controls
