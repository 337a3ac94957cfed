#pragma once
// A number box for a secret (the Bluetooth PIN): it takes digits like any
// number box but shows each one as a dot, so a PIN typed in front of others
// or caught in a screenshot stays unread. value() still gives the number.

#include <QLineEdit>
#include <QSpinBox>

namespace irr::controls {

class SecretNumberBox : public QSpinBox {
public:
    explicit SecretNumberBox(QWidget* parent = nullptr) : QSpinBox(parent)
    {
        lineEdit()->setEchoMode(QLineEdit::Password);
    }
};

}  // namespace irr::controls
