#pragma once
// Shows the fixed-size design root scaled to the window with its aspect ratio
// kept. The root is embedded in a graphics scene, so everything inside it,
// popups and dialogs parented to its widgets included, scales with it. The
// drop-down lists of its combo boxes are the exception: each opens as a popup
// window of its own on the screen, as the tone matcher's EXPORT menu does. A
// list drawn into the scene is cut off at the window's edge, where no mouse
// reaches its items (a long list opened near the top or bottom).

#include <QGraphicsView>
#include <QSize>

class QComboBox;
class QGraphicsProxyWidget;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refit();
    static void openListsAsWindows(QComboBox& box);
    void keepOnScreen(QWidget& list, const QComboBox& box) const;

    QWidget* root_;
    QSize design_{1280, 720};
};

}  // namespace irr::editor
