#pragma once
// The Bluetooth password of the settings page, in the usual form of a
// password field: the digits show as dots, and an eye beside them shows them
// while it is on, so the player can read back the PIN the unit will ask for.
// It takes only typed digits, entered with Enter or by leaving the box; no
// wheel, key or arrow steps it (a PIN stepped blind would lock the player out).
// A digit past the fourth is refused with a mark, never dropped unseen.

#include <QLineEdit>

class QAction;
class QToolButton;

namespace irr::editor {

class PasswordBox : public QLineEdit {
    Q_OBJECT
public:
    PasswordBox(int maximum, QWidget* parent = nullptr);

    int value() const { return value_; }
    // Shows `value` as the entered password; raises nothing.
    void setValue(int value);
    // The eye, named after the box with "Reveal" appended.
    QToolButton* revealButton() const { return reveal_; }

signals:
    // A different number was entered.
    void valueChanged(int value);

protected:
    // Whoever opens the page next sees dots again.
    void hideEvent(QHideEvent* event) override;

private:
    void enter();
    void showDigits(bool shown);

    int value_ = 0;
    QAction* eye_ = nullptr;
    QToolButton* reveal_ = nullptr;
};

}  // namespace irr::editor
