/*
 * Draws a selectable tile with one period of a sine or triangle wave above a phase caption.
 * LfoButton owns both parts and recolours them together in setLit; it does not light itself on a
 * click, so whoever handles onClick must call setLit on the tiles concerned.
 */
#include "editor/effects/LfoButton.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace irr::editor {

namespace {

constexpr std::uint32_t kLfoLit = 0xFF7FFE01;  // the chosen LFO
constexpr std::uint32_t kLfoUnlit = 0xFF01BFFE;

}  // namespace

// A waveform sketch in the tile's colour.
class LfoWaveIcon : public QWidget {
public:
    LfoWaveIcon(bool triangle, QWidget* parent)
        : QWidget(parent)
        , triangle_(triangle)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColour(const QColor& c)
    {
        // The colour is kept as a dynamic property that paintEvent reads back; setting it does not
        // repaint, hence the update().
        setProperty("fillColor", c);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Leaves 4 pixels free on each side, so the round ends of the 2.5 pixel pen are not cut
        // off.
        const double w = width() - 8;
        const double mid = height() / 2.0;
        const double amp = height() * 0.32;
        // 48 steps put points exactly on the triangle's corners: i = 12 gives t = 0.25 and y = 1,
        // i = 36 gives t = 0.75 and y = -1.
        for (int i = 0; i <= 48; ++i) {
            const double t = i / 48.0;
            const double y = triangle_ ? (t < 0.25 ? 4 * t : (t < 0.75 ? 2 - 4 * t : 4 * t - 4))
                                       : std::sin(2 * std::numbers::pi * t);
            // Subtracted because widget y grows downwards. At height 40, mid is 20 and amp 12.8,
            // so a peak lies at 7.2.
            const QPointF pt(4 + t * w, mid - amp * y);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setPen(QPen(property("fillColor").value<QColor>(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }

private:
    bool triangle_;
};

LfoButton::LfoButton(const LfoNames& names, bool triangle, QSize size, std::function<void()> onClick,
                     QWidget* parent)
    : controls::ClickableTile(parent)
{
    connect(this, &ClickableTile::clicked, this, std::move(onClick));
    setObjectName(QString::fromLatin1(names.layout));
    resize(size);
    icon_ = new LfoWaveIcon(triangle, this);
    icon_->setObjectName(QString::fromLatin1(names.path));
    icon_->setGeometry(6, 6, size.width() - 12, 40);
    label_ = new QLabel(QString::fromLatin1(names.phase), this);
    label_->setObjectName(QString::fromLatin1(names.label));
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setGeometry(0, 48, size.width(), 22);
    // Needs icon_ and label_ to exist, and gives the icon its first colour.
    setLit(false);
}

void LfoButton::setLit(bool lit)
{
    const QColor c = QColor::fromRgba(lit ? kLfoLit : kLfoUnlit);
    icon_->setColour(c);
    // name() yields the colour as #rrggbb without alpha, so lit becomes #7ffe01.
    label_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(c.name()));
}

}  // namespace irr::editor
