/*
 * A line edit for a numeric password that keeps the last entered number in value_, apart from the
 * text being typed. Finishing an edit runs enter(), which commits the text and signals only a
 * changed number. The eye's checked state drives showDigits(), so the echo mode, icon and tooltip
 * change together.
 */
#include "editor/settings/PasswordBox.h"

#include "controls/PaintedIcons.h"
#include "controls/TypedNumbers.h"

#include <QAction>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace irr::editor {

namespace {

const QColor kEyeColour(0xE0, 0xE6, 0xEC);
constexpr int kEyeSize = 20;

// A maximum of 9999 gives 4, hence the pattern \d{0,4}; its lower bound of zero keeps an emptied
// box acceptable, so Enter still reaches enter().
int digitsOf(int maximum)
{
    return static_cast<int>(QString::number(maximum).size());
}

}  // namespace

PasswordBox::PasswordBox(int maximum, QWidget* parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setAlignment(Qt::AlignCenter);
    // Pasted text gets no further than typed text.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digitsOf(maximum))), this));
    controls::TypedNumberRules rules;
    rules.maximum = maximum;
    rules.clampToRange = false;
    rules.maxDigits = digitsOf(maximum);
    new controls::TypedNumberFilter(*this, *this, rules);

    eye_ = addAction(controls::eyeIcon(kEyeColour, kEyeSize, true), QLineEdit::TrailingPosition);
    eye_->setCheckable(true);
    eye_->setToolTip(QStringLiteral("Show the password"));
    // addAction() returns only the action; the button Qt makes for it is a child of the line edit,
    // found by its default action.
    for (auto* button : findChildren<QToolButton*>())
        if (button->defaultAction() == eye_)
            reveal_ = button;
    if (reveal_)
        reveal_->setCursor(Qt::PointingHandCursor);
    connect(eye_, &QAction::toggled, this, &PasswordBox::showDigits);
    connect(this, &QLineEdit::editingFinished, this, &PasswordBox::enter);
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        if (reveal_)
            reveal_->setObjectName(name + QStringLiteral("Reveal"));
    });
    setValue(0);
}

void PasswordBox::setValue(int value)
{
    value_ = value;
    // setText() does not emit editingFinished, so enter() is not run and valueChanged stays
    // silent.
    setText(QString::number(value));
}

void PasswordBox::enter()
{
    if (text().isEmpty()) {
        setValue(value_);  // no number entered: the password stays
        return;
    }
    const int typed = text().toInt();
    if (typed == value_)
        return;
    // Set before the signal, so a slot that calls value() gets the new number.
    value_ = typed;
    setText(QString::number(typed));  // "0042" is entered as 42
    emit valueChanged(typed);
}

void PasswordBox::hideEvent(QHideEvent* event)
{
    // Unchecking goes through toggled to showDigits(false), which brings back the dots.
    eye_->setChecked(false);
    QLineEdit::hideEvent(event);
}

void PasswordBox::showDigits(bool shown)
{
    setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    eye_->setIcon(controls::eyeIcon(kEyeColour, kEyeSize, !shown));
    eye_->setToolTip(shown ? QStringLiteral("Hide the password") : QStringLiteral("Show the password"));
}

}  // namespace irr::editor
