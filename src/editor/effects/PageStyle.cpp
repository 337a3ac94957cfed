/*
 * Supplies the visual building blocks of the effect pages: two self-painted check boxes, small
 * factories for panels, captions, labels and popups, and the style sheets that colour them. The
 * factories place widgets by fixed geometry or size and leave ownership to the Qt parent they are
 * given. Labels and frames are tagged with the dynamic properties irrPanel and irrRole, which
 * attribute selectors in the style sheets match, so a tag and its selector must change together.
 */
#include "editor/effects/PageStyle.h"

#include "controls/KnobStyle.h"
#include "controls/KnobWidget.h"
#include "editor/effects/EditorColours.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>

#include <algorithm>

namespace irr::editor {

namespace {


// Paints itself as a switch: a pill whose knob sits right and glows when on.
class OnOffBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    QSize sizeHint() const override { return {64, 32}; }

protected:
    // QCheckBox normally takes clicks on the area the style gives to its indicator and text. The
    // whole painted pill has to react, so the hit area is the full widget.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const bool on = isChecked();
        p.setPen(QPen(QColor::fromRgba(on ? kColourAccent : kColourPanelEdge), 2));
        p.setBrush(QColor::fromRgba(on ? 0xFF0B4A66 : kColourStage));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // The knob keeps 4 pixels to the pill's edge. In a 64 x 32 box the pill is 62 x 30, d is
        // 22, and x is 63 - 4 - 22 = 37 when on and 5 when off.
        const double d = r.height() - 8;
        const double x = on ? r.right() - 4 - d : r.left() + 4;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(on ? kColourAccent : kColourBlockBypassed));
        p.drawEllipse(QRectF(x, r.top() + 4, d, d));
    }
};

// Paints two links of a chain on a slant: interlocked and lit when ticked,
// pulled apart and dim when not. Where one link passes over the other a thin
// gap is cut out of the one beneath, which is what makes it read as a chain.
class LinkBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    QSize sizeHint() const override { return {40, 64}; }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Drawn on a layer of its own in device pixels, so the cut-outs clear
        // only the links and stay sharp when the window is scaled up.
        const qreal scale = std::max<qreal>(1.0, p.deviceTransform().m11());
        QImage layer((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter l(&layer);
            l.setRenderHint(QPainter::Antialiasing);
            l.scale(scale, scale);
            paintLinks(l);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), layer);
    }

private:
    void paintLinks(QPainter& p) const
    {
        const bool on = isChecked();
        // The other sizes derive from this one, so the links keep their shape in a box of another
        // size. In a 40 x 64 box length is 19.2: ticked, the centres lie 12.3 apart and the links
        // overlap by 6.9; unticked, they lie 23 apart with 3.8 between them.
        const double length = std::min(width(), height()) * 0.48;
        const double thickness = length * 0.46;
        const double stroke = length * 0.15;
        const double offset = on ? length * 0.32 : length * 0.6;  // link centres from the middle
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(-45);
        auto link = [&](double centre) {
            QPainterPath path;
            path.addRoundedRect(QRectF(centre - length / 2, -thickness / 2, length, thickness), thickness / 2,
                                thickness / 2);
            return path;
        };
        const QPainterPath first = link(-offset);
        const QPainterPath second = link(offset);
        const QPen pen(QColor::fromRgba(on ? kColourAccent : kColourBlockBypassed), stroke);
        const QPen cut(Qt::transparent, stroke * 2.4);
        // Clears a band 2.4 strokes wide along the path, then draws the stroke in its middle,
        // which leaves a gap of 0.7 stroke on either side. Clearing erases whatever the layer
        // already holds there, so the order of the draw calls decides which link lies on top.
        auto draw = [&](const QPainterPath& path) {
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.strokePath(path, cut);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.strokePath(path, pen);
        };
        draw(first);
        draw(second);
        // The first link passes over the second on the upper side only.
        p.save();
        // The painter is rotated, so this clip covers the half on one side of the links' common
        // axis. The second link was drawn last and lies on top wherever the two cross; redrawing
        // the first inside the clip reverses that for one crossing and leaves the other.
        p.setClipRect(QRectF(-length * 2, -length * 2, length * 4, length * 2));
        draw(first);
        p.restore();
    }
};

}  // namespace

// HexRgb leaves out the alpha byte: 0xFF3A4E62 becomes "#3a4e62", and a translucent colour comes
// out opaque.
QString colourHex(std::uint32_t argb) { return QColor::fromRgba(argb).name(QColor::HexRgb); }

QString latin1Text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// The two ends are stored as given and not sorted, so a scale that runs from 0 down to -50 keeps
// its direction. A caller that needs steps finer than 1 changes the returned setup before building
// the knob.
controls::KnobSetup knobSetup(float kMin, float kMax, bool showValue)
{
    controls::KnobSetup setup;
    setup.kMin = kMin;
    setup.kMax = kMax;
    setup.kStep = 1;
    setup.showValue = showValue;
    return setup;
}

controls::KnobSetup knobSetup(KnobRange range, bool showValue) { return knobSetup(range.min, range.max, showValue); }

QString editorStyleSheet()
{
    // One arg() call fills the nine markers in a single pass. The unchecked radio button carries a
    // transparent left border as wide as the coloured one, so its text does not shift when it is
    // checked. The hover rule stands after the checked one and wins the background where both
    // apply.
    return QStringLiteral(
               "QWidget#TabControl1, QStackedWidget#tabFX, QWidget#tabPreset { background: %1; }"
               "QFrame#RecChain { background: %2; border: none; }"
               "QFrame[irrPanel=\"true\"] { background: %3; border: 1px solid %4; border-radius: 14px; }"
               "QLabel { color: %5; background: transparent; }"
               "QLabel[irrRole=\"caption\"] { font-size: 17px; font-weight: 600; letter-spacing: 1px; }"
               "QLabel[irrRole=\"unit\"] { color: %6; font-size: 13px; }"
               "QLabel[irrRole=\"value\"] { color: %7; font-size: 30px; font-weight: 500; }"
               "QRadioButton { color: %5; font-size: 14px; font-weight: 600; padding-left: 24px; spacing: 0px;"
               "  background: transparent; border-left: 4px solid transparent; outline: none; }"
               "QRadioButton::indicator { width: 0px; height: 0px; border: none; image: none; }"
               "QRadioButton:checked { background: %8; border-left: 4px solid %7; color: %7; }"
               "QRadioButton:hover { background: %9; }")
        .arg(colourHex(kColourStage), colourHex(kColourChainBar), colourHex(kColourPanel), colourHex(kColourPanelEdge),
             colourHex(kColourCaption), colourHex(kColourUnit), colourHex(kColourAccent), colourHex(kColourStage),
             colourHex(0xFF3A4E62));
}

QFrame* makePanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setProperty("irrPanel", true);
    panel->setGeometry(geometry);
    // Siblings made earlier may already occupy this area; lowering the panel puts it behind them,
    // so it neither hides them nor takes their clicks.
    panel->lower();
    return panel;
}

void addKnobCaption(QWidget* parent, const QRect& knob, const QString& name, const QString& unit)
{
    // A name may be wider than its knob, so the labels are at least 160 wide. For a 98-pixel knob
    // at (71, 146) the centre is 119, so they start at x 39, the caption at y 247 and the unit at
    // y 271.
    const int w = std::max(knob.width(), 160);
    const int x = knob.center().x() - w / 2;
    auto* caption = new QLabel(name, parent);
    caption->setProperty("irrRole", "caption");
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setGeometry(x, knob.bottom() + 4, w, 24);
    auto* unitLabel = new QLabel(unit, parent);
    unitLabel->setProperty("irrRole", "unit");
    unitLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    unitLabel->setGeometry(x, knob.bottom() + 28, w, 20);
}

QLabel* addValueLabel(controls::KnobWidget* knob, const QString& objectName, int pixels)
{
    auto* label = new QLabel(knob);
    label->setObjectName(objectName);
    label->setProperty("irrRole", "value");
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(QFont(controls::knobFontFamily()));
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 400;").arg(pixels));
    // The rectangle is taken once, so the knob must already have its final size; a later resize of
    // the knob does not carry over to the label.
    label->setGeometry(knob->rect());
    return label;
}

QCheckBox* makeOnOffBox(QWidget* parent, const QString& objectName, const QString& hint)
{
    auto* box = new OnOffBox(parent);
    box->setObjectName(objectName);
    box->setToolTip(hint);
    box->setCursor(Qt::PointingHandCursor);
    box->resize(box->sizeHint());
    return box;
}

QCheckBox* makeLinkBox(QWidget* parent, const QString& objectName)
{
    auto* box = new LinkBox(parent);
    box->setObjectName(objectName);
    box->setCursor(Qt::PointingHandCursor);
    box->resize(box->sizeHint());
    return box;
}

QCheckBox* makePageOnBox(QWidget* page, const char* holderName, const char* boxName, int top)
{
    auto* holder = new QWidget(page);
    holder->setObjectName(QString::fromLatin1(holderName));
    holder->setGeometry(40, top, 120, 48);
    QCheckBox* box = makeOnOffBox(holder, QString::fromLatin1(boxName), QStringLiteral("Bypass"));
    box->move(0, (holder->height() - box->height()) / 2);
    return box;
}

QComboBox* makeCombo(QWidget* parent, const char* name, std::span<const std::string_view> items, const QRect& g,
                     int maxVisibleItems)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // An item's position becomes its index, so the items must come in the order of the byte values
    // they stand for. Adding the first item to the empty popup selects it and emits
    // currentIndexChanged, so handlers belong connected after this function returns.
    for (std::string_view item : items)
        box->addItem(latin1Text(item));
    box->setMaxVisibleItems(maxVisibleItems);
    box->setCursor(Qt::PointingHandCursor);
    box->setGeometry(g);
    return box;
}

QLabel* smallLabel(QWidget* parent, const QString& text, const QRect& g)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("irrRole", "small");
    label->setGeometry(g);
    return label;
}

void showInStack(QWidget* page)
{
    // A page added to a QStackedWidget has the stack as its parent. The cast yields null for
    // another kind of parent or none, and then nothing happens.
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
        stack->setCurrentWidget(page);
}

QString comboBoxStyle()
{
    return QStringLiteral(
               "QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
               "  padding: 3px 10px; font-size: 14px; font-weight: 600; }"
               "QComboBox:hover { border-color: %4; }"
               "QComboBox::drop-down { border: none; width: 20px; }"
               "QComboBox QAbstractItemView { background: %1; color: %2; selection-background-color: %5;"
               "  border: 1px solid %3; outline: none; }")
        .arg(colourHex(kColourStage), colourHex(kColourCaption), colourHex(kColourPanelEdge), colourHex(kColourAccent),
             colourHex(0xFF3A4E62));
}

QString effectPageStyle()
{
    // The arg() call binds to the second literal alone, so its %1 to %4 are independent of the
    // markers that comboBoxStyle has already filled.
    return comboBoxStyle()
        + QStringLiteral(
              "QLabel[irrRole=\"header\"] { font-size: 20px; font-weight: 700; letter-spacing: 2px; }"
              "QLabel[irrRole=\"small\"] { color: %1; font-size: 12px; font-weight: 600; }"
              "QFrame[irrRole=\"tile\"] { background: %2; border: 1px solid %3; border-radius: 6px; }"
              "QFrame[irrRole=\"tile\"]:hover { border-color: %4; }")
              .arg(colourHex(kColourUnit), colourHex(kColourStage), colourHex(kColourPanelEdge),
                   colourHex(kColourAccent));
}

}  // namespace irr::editor
