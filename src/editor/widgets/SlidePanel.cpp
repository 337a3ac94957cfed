/*
 * Moves a frame between two positions worked out from home_, and keeps the intended state in
 * shown_, which changes as soon as a slide starts. The widget stays visible while it slides out
 * and is hidden only when the animation ends.
 */
#include "editor/widgets/SlidePanel.h"

#include <QPropertyAnimation>

namespace irr::editor {

SlidePanel::SlidePanel(Edge edge, const QRect& home, int slideTimeMs, QWidget* parent)
    : QFrame(parent), edge_(edge), home_(home), animation_(new QPropertyAnimation(this, "pos", this))
{
    animation_->setDuration(slideTimeMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // Stopping the animation early does not emit finished, so a slide-out turned round by slideIn
    // neither hides the panel nor emits slidOut.
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        if (!shown_) {
            hide();
            emit slidOut();
        }
    });
    resize(home_.size());
    move(hiddenPos());
    hide();
}

QPoint SlidePanel::shownPos() const
{
    return home_.topLeft();
}

QPoint SlidePanel::hiddenPos() const
{
    // Just outside the parent's edge the panel slides from.
    if (edge_ == Edge::Top)
        return {home_.x(), home_.y() - home_.height()};
    const int parentWidth = parentWidget() ? parentWidget()->width() : home_.right() + 1;
    return {parentWidth, home_.y()};
}

void SlidePanel::setExtent(int extent)
{
    if (edge_ == Edge::Top) {
        home_.setHeight(extent);
    } else {
        // Anchored on the right edge: grow to the left.
        const int right = home_.x() + home_.width();
        home_.setWidth(extent);
        // With home_ at x 880 and 400 wide the right edge is 1280; an extent of 300 gives x 980.
        home_.moveLeft(right - extent);
    }
    resize(home_.size());
    if (animation_->state() != QAbstractAnimation::Running)
        move(shown_ ? shownPos() : hiddenPos());
}

void SlidePanel::animateTo(const QPoint& target)
{
    animation_->stop();
    // Starts from where the panel is now, so turning round halfway does not make it jump.
    animation_->setStartValue(pos());
    animation_->setEndValue(target);
    animation_->start();
}

void SlidePanel::slideIn()
{
    shown_ = true;
    show();
    raise();
    animateTo(shownPos());
    emit slidingChanged(true);
}

void SlidePanel::slideOut()
{
    if (!shown_ && !isVisible())
        return;
    shown_ = false;
    animateTo(hiddenPos());
    emit slidingChanged(false);
}

}  // namespace irr::editor
