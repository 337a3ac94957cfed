#include "controls/ClickableTile.h"

#include <QEvent>
#include <QMouseEvent>

namespace irr::controls {

namespace {

// The press and release rule shared by the tile and the filter.
class ClickRule {
public:
    void press(QMouseEvent* event)
    {
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    // Whether this release completes a click on `area`.
    bool release(QMouseEvent* event, const QRect& area)
    {
        const bool wasPressed = pressed_;
        pressed_ = false;
        event->accept();
        return wasPressed && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
    }

private:
    bool pressed_ = false;
};

class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* target, std::function<void()> action)
        : QObject(target), target_(target), action_(std::move(action))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != target_)
            return false;
        // The second press of a quick double click comes as a double click:
        // it starts the second click, or that click would be lost and the
        // event would fall through to whatever lies under the tile.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            rule_.press(static_cast<QMouseEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            if (rule_.release(static_cast<QMouseEvent*>(event), target_->rect()))
                action_();
            return true;
        }
        return false;
    }

private:
    QWidget* target_;
    std::function<void()> action_;
    ClickRule rule_;
};

}  // namespace

ClickableTile::ClickableTile(QWidget* parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    onClick(this, [this] { emit clicked(); });
}

void onClick(QWidget* target, std::function<void()> action)
{
    new ClickFilter(target, std::move(action));
}

}  // namespace irr::controls
