#pragma once
// Shows the fixed-size design root scaled to the window with its aspect ratio
// kept. The root is embedded in a graphics scene, so everything inside it,
// popups and dialogs parented to its widgets included, scales with it.

#include <QGraphicsView>
#include <QSize>

namespace irr::editor {

class ScaledView : public QGraphicsView {
    Q_OBJECT
public:
    // Takes ownership of `root`.
    explicit ScaledView(QWidget* root, QWidget* parent = nullptr);

    void setDesignSize(const QSize& size);
    QWidget* root() const { return root_; }
    // The factor the root is drawn with.
    double scale() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();

    QWidget* root_;
    QSize design_{1280, 720};
};

}  // namespace irr::editor
