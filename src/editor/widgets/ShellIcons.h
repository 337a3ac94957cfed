#pragma once
// The shell's few icons, drawn in code so they stay sharp at every scale:
// the menu icon and the Bluetooth indicator.

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace irr::editor {

QIcon menuIcon(QColor colour, int size);

// A path shape coloured by its fill, like the waiting screen's Bluetooth rune.
class BluetoothGlyph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
public:
    explicit BluetoothGlyph(QWidget* parent = nullptr);
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
};

}  // namespace irr::editor
