#pragma once
// A number box for a secret (the Bluetooth PIN): it takes digits like any
// number box but shows each one as a dot, so a PIN typed in front of others
// or caught in a screenshot stays unread. value() still gives the number.

#include <QLineEdit>
#include <QSpinBox>

namespace irr::editor {

class SecretNumberBox : public QSpinBox {
public:
    explicit SecretNumberBox(QWidget* parent = nullptr) : QSpinBox(parent)
    {
        lineEdit()->setEchoMode(QLineEdit::Password);
    }

protected:
    // The spin box reads back what its editor displays, which here is dots:
    // a typed number would never parse and the box would keep its old value.
    // The digits behind the dots are what is read instead.
    QValidator::State validate(QString& input, int& pos) const override
    {
        if (!isShownDots(input))
            return QSpinBox::validate(input, pos);
        QString digits = lineEdit()->text();
        return QSpinBox::validate(digits, pos);
    }
    int valueFromText(const QString& text) const override
    {
        return QSpinBox::valueFromText(isShownDots(text) ? lineEdit()->text() : text);
    }

private:
    bool isShownDots(const QString& text) const
    {
        return !text.isEmpty() && text == lineEdit()->displayText() && text != lineEdit()->text();
    }
};

}  // namespace irr::editor
