#pragma once
// The small pieces of the effect chain bar: the circle that shows whether a
// block is on, and the tile around it that toggles the block's bypass.

#include "controls/ClickableTile.h"

#include <QColor>
#include <QWidget>

namespace irr::editor {

// A filled circle; its fill colour is the state it shows.
class ChainCircle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)

public:
    explicit ChainCircle(QWidget* parent = nullptr);
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

// The click target around a circle. It takes the press itself, so clicking it
// toggles the bypass without also choosing the chain button it sits on.
class ChainTile : public controls::ClickableTile {
    Q_OBJECT

public:
    explicit ChainTile(QWidget* parent = nullptr);
};

}  // namespace irr::editor
