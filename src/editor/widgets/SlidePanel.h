#pragma once
// A panel that slides in over its parent from one edge: the overlay panel at
// the top of the window and the menu drawer at the right of the editor.

#include <QFrame>

class QPropertyAnimation;

namespace irr::editor {

class SlidePanel : public QFrame {
    Q_OBJECT
public:
    enum class Edge { Top, Right };

    // `home` is the panel's rectangle when shown, in parent coordinates.
    SlidePanel(Edge edge, const QRect& home, int slideTimeMs, QWidget* parent);

    void slideIn();
    void slideOut();
    // Shown, or on its way in.
    bool isShown() const { return shown_; }

    // Changes the panel's size along its sliding axis and keeps it on its edge.
    void setExtent(int extent);

signals:
    void slidOut();
    // The panel starts to slide in (true) or out (false).
    void slidingChanged(bool in);

private:
    QPoint shownPos() const;
    QPoint hiddenPos() const;
    void animateTo(const QPoint& target);

    Edge edge_;
    QRect home_;
    bool shown_ = false;
    QPropertyAnimation* animation_;
};

}  // namespace irr::editor
