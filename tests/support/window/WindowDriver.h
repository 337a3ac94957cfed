#pragma once
// Drives the program's window the way a player does: the window is built as
// the program builds it (the editor view embedded, the design root inside the
// scaled view), controls are found by object name, and mouse and keys go to
// the view's viewport at the control's place in the scene. A control that
// only works when its events are handed to it directly fails here.
//
//   WindowDriver driver;                 // connected over USB, preset view shown
//   driver.click("RadioButton11");       // the EQ page
//   driver.click("Layout676");           // band 6's editor slides in
//   EXPECT_TRUE(driver.isShown("tabEQUvals"));

#include "support/window/FakeServices.h"

#include "link/core/LinkState.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QGraphicsView;
class QImage;

namespace irr::editor {
class EditorView;
class MainForm;
}  // namespace irr::editor

namespace irr::sim {

class SimulatedBleUnit;
class SimulatedUnit;

class WindowDriver {
public:
    struct Options {
        // Fills the images before the window is built (also the preset bank
        // and the sent copy follow the current preset afterwards).
        std::function<void(link::LinkImages&)> images;
        // The link the window shows as connected; connNone leaves the waiting screen.
        link::Byte connState = link::connUsb;
        // Runs the program's Bluetooth LE task on this unit instead: the window
        // starts on the waiting screen and the task links it as it links a real
        // unit (connState is then not used). The task must end at the close,
        // and the window's Bluetooth sign shows what the task found of the
        // unit's adapter, as in the program.
        std::shared_ptr<SimulatedBleUnit> bleUnit;
        // Runs the program's USB task (with its chain of jobs) on this unit
        // instead: the window starts on the waiting screen and the task reads
        // the unit out as it reads a real one (connState is then not used).
        // The task must end at the close.
        std::shared_ptr<SimulatedUnit> usbUnit;
        // The real file dialogs and message boxes instead of the recorder.
        bool realDialogs = false;
        // The maker's web host the window's pages link to, instead of the build's.
        std::optional<QUrl> webHost;
        QSize windowSize = defaultWindowSize();
    };
    // The design size, unless the environment's IRR_WINDOW_SIZE ("1920x1080")
    // runs the tests on a window of another scale.
    static QSize defaultWindowSize();

    WindowDriver();
    explicit WindowDriver(Options options);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    editor::MainForm& window() const { return *window_; }
    editor::EditorView& view() const { return *view_; }
    link::LinkState& state() const { return *state_; }
    const std::shared_ptr<link::LinkState>& sharedState() const { return state_; }
    QGraphicsView& scaledView() const { return *scaledView_; }
    // What the window asked of the platform (unless realServices).
    FakeServices& services() { return services_; }
    // The unit the Bluetooth LE task talks to; null when the task does not run.
    SimulatedBleUnit* bleUnit() const { return bleUnit_.get(); }
    // The unit the USB task talks to; null when the task does not run.
    SimulatedUnit* usbUnit() const { return usbUnit_.get(); }

    // The control with this object name anywhere in the window, or inside a
    // page for "page/control"; null (and a test failure) when there is none.
    QWidget* find(const QString& name) const;
    template <class T>
    T* find(const QString& name) const
    {
        return qobject_cast<T*>(find(name));
    }

    // --- The player's hands ------------------------------------------------------
    // Each returns false (and fails the test) when the control is missing or
    // not shown where the mouse would reach it. `at` is a point in the
    // control's own coordinates; by default its centre. A click is with the
    // left button unless another is given.
    bool click(const QString& name, Qt::MouseButton button = Qt::LeftButton);
    bool click(const QString& name, QPointF at, Qt::MouseButton button = Qt::LeftButton);
    bool doubleClick(const QString& name);
    bool doubleClick(const QString& name, QPointF at);
    // Two quick taps of a finger on the control (a touch screen's double tap).
    bool doubleTap(const QString& name);
    // Clicks (or double-clicks) the control twice in a player's rhythm: the
    // second starts once `apart` has passed since the first ended.
    bool clickTwice(const QString& name, std::chrono::milliseconds apart, bool doubleClicks = false);
    // Presses on the control, moves by (dx, dy) design pixels in a few steps, releases.
    bool drag(const QString& name, double dy, double dx = 0);
    // Wheel notches over the control; positive turns up.
    bool wheel(const QString& name, int steps);
    // Clicks into the box, selects what it holds, types `text` and presses Enter.
    bool type(const QString& name, const QString& text, bool enter = true);
    // A list's row, in the list's own coordinates (for click and doubleClick);
    // the list scrolls to it first.
    QPointF itemPos(const QString& listName, int row) const;
    // Opens the drop-down list of a combo box and clicks the entry `text` in
    // it. Fails when the entry lies outside the list's shown part, outside the
    // window (a list drawn into the view) or off the screen (a list that is a
    // window of its own).
    bool choose(const QString& comboName, const QString& text);
    // Clicks the control that opens a popup menu, then the menu's item `text`:
    // press and release on the item in the menu's own window. Fails when no
    // menu opens or the item is missing, hidden, greyed or off the screen.
    bool chooseFromMenu(const QString& openerName, const QString& text);
    // A key to whatever has the focus in the window.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void keys(const QString& text);

    // Whether the control is visible in the window now: it and every parent
    // up to the design root are shown, and it is not slid out of the root.
    bool isShown(const QString& name) const;
    // Lets slides, deferred deletes and queued calls finish.
    void settle() const;

    // The control's centre (or `at`) in scene and viewport coordinates.
    QPointF scenePos(const QWidget& control, QPointF at) const;
    QPoint viewportPos(const QWidget& control, QPointF at) const;

    link::TPresetConfig preset() const;
    link::TGlobalConfig settings() const;
    QImage grab() const;

    // Closes the window as the player does, waiting for the link tasks as
    // long as the window waits; whether every task ended by then. The
    // window stays built (closed) until the driver goes.
    bool close();

private:
    bool linkTaskRuns() const { return bleUnit_ || usbUnit_; }
    QWidget* reachable(const QString& name) const;
    // Where a click on `at` (in the control's coordinates) enters the view;
    // none, with a test failure, when the control is hidden or covered there.
    std::optional<QPoint> landingPos(const QString& name, QPointF at) const;
    // Whether `viewportPoint` lies in the window and the scene's topmost item
    // there is the control's own window; fails the test (naming `name`) if not.
    bool landsInScene(const QString& name, const QWidget& control, QPoint viewportPoint) const;
    enum MouseAction { Move, Press, Release, DoubleClick };
    void mouse(int action, QPoint viewportPoint, Qt::MouseButton button = Qt::LeftButton) const;
    void clickAt(QPoint viewportPoint, Qt::MouseButton button = Qt::LeftButton) const;

    std::shared_ptr<link::LinkState> state_;
    std::shared_ptr<SimulatedBleUnit> bleUnit_;
    std::shared_ptr<SimulatedUnit> usbUnit_;
    FakeServices services_;
    std::unique_ptr<editor::MainForm> window_;
    editor::EditorView* view_ = nullptr;
    QGraphicsView* scaledView_ = nullptr;
    bool closed_ = false;
};

}  // namespace irr::sim
