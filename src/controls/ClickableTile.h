#pragma once
// How every clickable control of the window takes a click: it takes the press
// and acts on a left release inside itself, so sliding off before letting go
// cancels. Taking the press matters: inside the scaled view a widget only gets
// the release of a click whose press it accepted.

#include <QFrame>

#include <functional>

namespace irr::controls {

class ClickableTile : public QFrame {
    Q_OBJECT
public:
    explicit ClickableTile(QWidget* parent = nullptr);

signals:
    void clicked();
};

// The same rule for a widget whose class is given (a label, a text view's
// viewport): `action` runs on a left release inside `target` after a press on it.
void onClick(QWidget* target, std::function<void()> action);

}  // namespace irr::controls
