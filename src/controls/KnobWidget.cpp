#include "controls/KnobWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

namespace irr::controls {

namespace {
constexpr int kDefaultSide = 60;
}

KnobWidget::KnobWidget(std::unique_ptr<KnobCore> core, bool panKnob, QWidget* parent)
    : QWidget(parent),
      core_(std::move(core)),
      panKnob_(panKnob),
      styleKind_(knobStyleFromName(QString(), panKnob))
{
    setFocusPolicy(Qt::ClickFocus);
    resize(kDefaultSide, kDefaultSide);
    core_->onChange = [this] { emit changed(); };
    core_->onRepaint = [this] { update(); };
    setStyleLookup(QString());
}

KnobWidget::~KnobWidget()
{
    // Nothing may reach a half-destroyed widget through the core's callbacks.
    core_->onChange = nullptr;
    core_->onRepaint = nullptr;
}

void KnobWidget::configure(const KnobSetup& setup)
{
    setShowValue(setup.showValue);
    setKDig(setup.kDig);
    setKMax(setup.kMax);
    setKMin(setup.kMin);
    setKStep(setup.kStep);
    if (setup.kvalue) {
        SetKvalue(*setup.kvalue);
    }
    setKValueType(setup.valueType);
    applyWheelFactor(setup.kWheelFactor);
    setStyleLookup(setup.styleLookup);
    setTracking(setup.tracking);
}

void KnobWidget::setStyleLookup(const QString& name)
{
    styleKind_ = knobStyleFromName(name, panKnob_);
    // A name that no style answers to falls back to the class's own look, and
    // reads back as that look's name.
    styleLookup_ = knobStyleName(styleKind_);
    core_->applyStyle();
    update();
}

QSize KnobWidget::sizeHint() const
{
    return {kDefaultSide, kDefaultSide};
}

void KnobWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    KnobPaintState state;
    state.arcSweep = core_->arcAngle();
    state.dotAngle = core_->arcAngle();
    state.showText = core_->showValue();
    state.text = core_->text();
    paintKnob(painter, QRectF(rect()), styleKind_, state);
}

void KnobWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    core_->pressLeft(static_cast<float>(at.x()), static_cast<float>(at.y()));
    event->accept();
}

void KnobWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    core_->move(static_cast<float>(at.x()), static_cast<float>(at.y()),
                (event->buttons() & Qt::LeftButton) != Qt::NoButton);
    event->accept();
}

void KnobWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF at = event->position();
    core_->releaseLeft(static_cast<float>(at.x()), static_cast<float>(at.y()));
    event->accept();
}

void KnobWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click still starts a drag, as any press does.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

void KnobWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    core_->wheel(delta);
    // Taken here so that a scrolling container around the knob does not move as well.
    event->accept();
}

}  // namespace irr::controls
