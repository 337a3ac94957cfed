#pragma once
// What a number box takes from the keyboard. A player on a comma desktop types
// a comma (and a German keypad's decimal key gives one): a box with decimals
// takes "," and "." alike as the decimal point. Nothing typed is dropped
// without a sign: a separator in a box of whole numbers, a letter, a decimal
// too many or a digit that would take the number past the box's range is
// refused with a red frame and the reason as the box's tooltip, or, where the
// box clamps, the number is set to the range's end with the same frame.

#include <QObject>
#include <QString>
#include <QWidget>

class QAbstractSpinBox;
class QLineEdit;

namespace irr::controls {

struct TypedNumberRules {
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;  // how many the player may type; 0 refuses a separator
    // A number past the maximum (or below a negative minimum): true sets the
    // range's end, false refuses the key.
    bool clampToRange = true;
    int maxDigits = 0;  // more digits than this are refused; 0 = no limit
};

// The red frame over a box that just refused (or clamped) what was typed.
// Named "refusalMark"; it hides itself after a moment or at the next key taken.
class RefusalMark : public QWidget {
public:
    explicit RefusalMark(QWidget* box);
    // Shows the frame and puts `reason` in the box's tooltip.
    void flag(const QString& reason);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* box_;
    QString usualTip_;
};

// Checks each printable key before `edit` (or the spin box around it) takes it.
class TypedNumberFilter : public QObject {
public:
    // `keysTo` receives the keys (a spin box, or the line edit itself).
    TypedNumberFilter(QWidget& keysTo, QLineEdit& edit, TypedNumberRules rules);
    void setRules(const TypedNumberRules& rules) { rules_ = rules; }
    RefusalMark& mark() { return *mark_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Verdict { take, refuse, clamp };
    Verdict judge(const QString& candidate, QString& reason, QString& clamped);
    QString numberText(double v) const;
    void takeRangeFromBox();

    QWidget& keysTo_;
    QLineEdit& edit_;
    TypedNumberRules rules_;
    RefusalMark* mark_;
    bool forwarding_ = false;
};

// A spin box's typed rules from its own range and `decimals` (the decimals
// the player may type, which for a box that keeps a tap's fraction is fewer
// than it holds). A committed number below the minimum becomes the minimum.
// Without `clampToRange` a digit past the maximum is refused (a PIN, not a quantity).
TypedNumberFilter& takeTypedNumbers(QAbstractSpinBox& box, int decimals, bool clampToRange = true);

}  // namespace irr::controls
