#pragma once
// Small widgets of the EQ page and its band editor: the vertical slider that
// keeps half steps set by the program, the band-type icon, and a click area.

#include "controls/ClickableTile.h"

#include <QColor>
#include <QSlider>
#include <QWidget>

namespace irr::editor {

// A vertical slider with 0 at the top. The player moves it in whole steps;
// the program may set any tenth (a gain of 0.5 dB from the band editor shows
// as 11.5), which a step value could not hold.
class EqTrackBar : public QSlider {
    Q_OBJECT

public:
    EqTrackBar(int maximum, QWidget* parent = nullptr);
    double Value() const { return value() / 10.0; }
    // Clamps to the range; raises valueChanged only when the value changes.
    void SetValue(double v);
    // Touch gestures on the slider raise gestured() (a long press, for one).
    void takeGestures();

signals:
    void doubleClicked();
    void gestured();

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// One of the seven band-type shapes (a response curve filled below).
class EqIcon : public QWidget {
    Q_OBJECT

public:
    explicit EqIcon(int shape, QColor fill, QWidget* parent = nullptr);
    int shape() const { return shape_; }
    void setShape(int shape);
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int shape_;
    QColor fill_;
};

// A band's click area, lit while the mouse is over it; its children let the
// clicks through.
class EqClickArea : public controls::ClickableTile {
    Q_OBJECT

public:
    using controls::ClickableTile::ClickableTile;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool hover_ = false;
};

}  // namespace irr::editor
