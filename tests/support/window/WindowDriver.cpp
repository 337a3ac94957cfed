#include "support/window/WindowDriver.h"

#include "editor/connection/ConnectionScreens.h"
#include "editor/effects/view/EditorView.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/tasks/StartupHooks.h"
#include "support/window/BleTaskOnUnit.h"
#include "support/window/UsbTaskOnUnit.h"

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace irr::sim {

namespace {

bool isWithin(const QWidget* w, const QWidget* ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

QString describe(const QGraphicsItem* item)
{
    if (const auto* proxy = dynamic_cast<const QGraphicsProxyWidget*>(item))
        return describe(proxy->widget());
    return QStringLiteral("a scene item of type %1").arg(item ? item->type() : 0);
}

// Why a player could not reach the point `at` of a popup window of its own;
// null when they could.
const char* offScreen(const QWidget& popup, QPoint at)
{
    if (!popup.screen()->geometry().contains(popup.mapToGlobal(at)))
        return "shows off the screen";
    return nullptr;
}

// Why a player could not choose `item` in the open menu; null when they could.
const char* unreachableItem(const QMenu& menu, QAction* item)
{
    if (!item)
        return "has no item";
    if (!item->isVisible())
        return "hides the item";
    if (!item->isEnabled())
        return "greys the item";
    if (offScreen(menu, menu.actionGeometry(item).center()))
        return "shows off the screen the item";
    return nullptr;
}

// Press and release at `at` in a popup window of its own, outside the scene.
void clickInPopup(QWidget& popup, QPoint at)
{
    QWindow* handle = popup.windowHandle();
    QTest::mouseMove(handle, at);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

QSize WindowDriver::defaultWindowSize()
{
    const QStringList size = qEnvironmentVariable("IRR_WINDOW_SIZE").split(QLatin1Char('x'));
    bool wide = false;
    bool high = false;
    const int width = size.value(0).toInt(&wide);
    const int height = size.value(1).toInt(&high);
    return size.size() == 2 && wide && high && width > 0 && height > 0 ? QSize(width, height) : QSize(1280, 720);
}

WindowDriver::WindowDriver() : WindowDriver(Options{}) {}

WindowDriver::WindowDriver(Options options)
    : state_(std::make_shared<link::LinkState>())
    , bleUnit_(std::move(options.bleUnit))
    , usbUnit_(std::move(options.usbUnit))
{
    state_->withImages([&](link::LinkImages& im) {
        if (options.images)
            options.images(im);
        im.PresetBank[im.CurPresetNo] = im.Preset;
        im.PresetSent = im.Preset;
        im.SettingsSent = im.Settings;
    });
    // As the program's main() builds it, with tasks that only wait for the
    // close, or with the Bluetooth LE or the USB task on a simulated unit.
    editor::StartupHooks hooks = bleUnit_ ? withBleTaskOn(bleUnit_) : editor::idleStartupHooks();
    if (usbUnit_)
        hooks = withUsbTaskOn(usbUnit_, std::move(hooks));
    const link::Timing timing = usbUnit_ ? fastUsbTaskTiming() : bleUnit_ ? fastBleTiming() : fastTiming();
    editor::ShellServices services = services_.services();
    if (bleUnit_)
        services.bluetoothPoweredOn = nullptr;  // the sign follows the task's finding
    if (options.realDialogs) {
        services.showMessage = nullptr;
        services.chooseSaveFile = nullptr;
        services.chooseOpenFile = nullptr;
        services.chooseOpenFiles = nullptr;
    }
    if (options.webHost)
        services.webHost = [host = *options.webHost] { return std::optional<QUrl>(host); };
    window_ = std::make_unique<editor::MainForm>(state_, timing, hooks, services);
    view_ = new editor::EditorView(*state_);
    editor::embedEditorView(*window_, view_);
    window_->FormCreate();
    scaledView_ = window_->findChild<QGraphicsView*>();
    window_->resize(options.windowSize);
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get())) << "keys need the window to be the active one";
    if (!linkTaskRuns() && options.connState != link::connNone) {
        state_->setConnState(options.connState);
        // As the read-out ends: the slot lists hold the names, then the editor shows.
        window_->screens().refreshIRLists();
        window_->screens().showConnected();
    }
    settle();
}

WindowDriver::~WindowDriver()
{
    if (window_ && !closed_) {
        const bool joined = close();
        if (linkTaskRuns()) {
            EXPECT_TRUE(joined) << "the link task did not end at the close";
        }
    }
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* WindowDriver::find(const QString& name) const
{
    // "page/control" looks for the control inside the page only.
    QWidget* w = window_->designRoot();
    for (const QString& part : name.split(QLatin1Char('/'))) {
        QWidget* scope = w;
        w = scope->objectName() == part ? scope : scope->findChild<QWidget*>(part);
        if (!w && scope == window_->designRoot())
            w = window_->findChild<QWidget*>(part);
        if (!w)
            break;
    }
    EXPECT_NE(w, nullptr) << "no control named " << name.toStdString();
    return w;
}

QPointF WindowDriver::scenePos(const QWidget& control, QPointF at) const
{
    // A popup list is a window of its own with a proxy of its own in the scene.
    QWidget* top = control.window();
    const QPointF local = control.mapTo(top, at);
    if (QGraphicsProxyWidget* proxy = top->graphicsProxyWidget())
        return proxy->mapToScene(local);
    return local;
}

QPoint WindowDriver::viewportPos(const QWidget& control, QPointF at) const
{
    return scaledView_->mapFromScene(scenePos(control, at));
}

bool WindowDriver::isShown(const QString& name) const
{
    QWidget* w = find(name);
    if (!w || !w->isVisible())
        return false;
    // Not slid out of, or clipped away by, any parent.
    const QPointF centre = QRectF(w->rect()).center();
    for (const QWidget* p = w->parentWidget(); p && !w->isWindow(); p = p->parentWidget()) {
        if (!p->rect().contains(w->mapTo(p, centre).toPoint()))
            return false;
        if (p->isWindow())
            break;
    }
    return true;
}

QWidget* WindowDriver::reachable(const QString& name) const
{
    QWidget* w = find(name);
    if (!w)
        return nullptr;
    if (!isShown(name)) {
        ADD_FAILURE() << name.toStdString() << " is not shown";
        return nullptr;
    }
    return w;
}

void WindowDriver::mouse(int action, QPoint viewportPoint, Qt::MouseButton button) const
{
    // Through the window system, as a real mouse: the application picks the
    // widget under the pointer, grabs, gives focus and makes double clicks.
    QWindow* handle = window_->windowHandle();
    const QPoint pos = scaledView_->viewport()->mapTo(window_.get(), viewportPoint);
    switch (action) {
    case Press:
        QTest::mousePress(handle, button, Qt::NoModifier, pos);
        break;
    case Release:
        QTest::mouseRelease(handle, button, Qt::NoModifier, pos);
        break;
    case DoubleClick:
        QTest::mouseDClick(handle, button, Qt::NoModifier, pos);
        break;
    default:
        QTest::mouseMove(handle, pos);
        break;
    }
}

void WindowDriver::clickAt(QPoint viewportPoint, Qt::MouseButton button) const
{
    mouse(Move, viewportPoint);
    mouse(Press, viewportPoint, button);
    mouse(Release, viewportPoint, button);
    settle();
}

bool WindowDriver::click(const QString& name, Qt::MouseButton button)
{
    QWidget* w = find(name);
    return w && click(name, QRectF(w->rect()).center(), button);
}

std::optional<QPoint> WindowDriver::landingPos(const QString& name, QPointF at) const
{
    QWidget* w = reachable(name);
    if (!w)
        return std::nullopt;
    // What the mouse lands on must be the control (or a part of it), not
    // something drawn over it.
    QWidget* top = w->window();
    QWidget* hit = top->childAt(w->mapTo(top, at).toPoint());
    if (!hit)
        hit = top;
    if (!isWithin(hit, w) && !isWithin(w, hit)) {
        ADD_FAILURE() << "a click on " << name.toStdString() << " lands on " << describe(hit).toStdString();
        return std::nullopt;
    }
    const QPoint pos = viewportPos(*w, at);
    if (!landsInScene(name, *w, pos))
        return std::nullopt;
    return pos;
}

bool WindowDriver::landsInScene(const QString& name, const QWidget& control, QPoint viewportPoint) const
{
    // The point must lie in the window, and the topmost thing of the scene
    // there must be the control's own window (the design root or its popup),
    // not another item drawn over it.
    if (!scaledView_->viewport()->rect().contains(viewportPoint)) {
        ADD_FAILURE() << "a click on " << name.toStdString() << " lies outside the window";
        return false;
    }
    QGraphicsItem* top = scaledView_->itemAt(viewportPoint);
    const QGraphicsProxyWidget* own = control.window()->graphicsProxyWidget();
    if (!top || top != own) {
        ADD_FAILURE() << "a click on " << name.toStdString() << " lands on " << describe(top).toStdString();
        return false;
    }
    return true;
}

bool WindowDriver::click(const QString& name, QPointF at, Qt::MouseButton button)
{
    const std::optional<QPoint> pos = landingPos(name, at);
    if (!pos)
        return false;
    clickAt(*pos, button);
    return true;
}

QPointF WindowDriver::itemPos(const QString& listName, int row) const
{
    auto* list = qobject_cast<QAbstractItemView*>(find(listName));
    if (!list || !list->model() || row < 0 || row >= list->model()->rowCount()) {
        ADD_FAILURE() << listName.toStdString() << " has no row " << row;
        return {};
    }
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    return list->viewport()->mapTo(list, QRectF(list->visualRect(index)).center());
}

bool WindowDriver::choose(const QString& comboName, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(find(comboName));
    if (!combo || !click(comboName))
        return false;
    const int row = combo->findText(text);
    QAbstractItemView* list = combo->view();
    if (row < 0 || !list->isVisible()) {
        ADD_FAILURE() << comboName.toStdString() << ": no open list with " << text.toStdString();
        return false;
    }
    const QModelIndex index = list->model()->index(row, combo->modelColumn());
    list->scrollTo(index);
    const QPoint centre = list->visualRect(index).center();
    QWidget* popup = list->window();
    const QPoint at = list->viewport()->mapTo(popup, centre);
    // A player chooses only what he sees: in the list's shown part, and in
    // the window (a list drawn into the scene) or on the screen (a list that
    // is a window of its own).
    const char* fault = nullptr;
    std::optional<QPoint> inView;
    if (!list->viewport()->rect().contains(centre))
        fault = "hides the item";
    else if (QGraphicsProxyWidget* proxy = popup->graphicsProxyWidget()) {
        inView = scaledView_->mapFromScene(proxy->mapToScene(QPointF(at)));
        if (!scaledView_->viewport()->rect().contains(*inView))
            fault = "shows outside the window the item";
    } else if (offScreen(*popup, at)) {
        fault = "shows off the screen the item";
    }
    if (fault) {
        ADD_FAILURE() << "the list of " << comboName.toStdString() << " " << fault << " " << text.toStdString();
        combo->hidePopup();
        settle();
        return false;
    }
    if (inView) {
        if (!landsInScene(comboName + QStringLiteral(" item ") + text, *list->viewport(), *inView)) {
            combo->hidePopup();
            settle();
            return false;
        }
        clickAt(*inView);
    } else {
        clickInPopup(*popup, at);
        settle();
    }
    return true;
}

bool WindowDriver::chooseFromMenu(const QString& openerName, const QString& text)
{
    if (!click(openerName))
        return false;
    // A menu is a popup window of its own on the screen, outside the scene.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        ADD_FAILURE() << openerName.toStdString() << " opened no popup menu";
        return false;
    }
    const QList<QAction*> actions = menu->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const QAction* a) { return !a->isSeparator() && a->text() == text; });
    QAction* item = found == actions.end() ? nullptr : *found;
    if (const char* fault = unreachableItem(*menu, item)) {
        ADD_FAILURE() << "the menu of " << openerName.toStdString() << " " << fault << " " << text.toStdString();
        menu->close();
        return false;
    }
    clickInPopup(*menu, menu->actionGeometry(item).center());
    settle();
    return true;
}

bool WindowDriver::doubleClick(const QString& name)
{
    QWidget* w = find(name);
    return w && doubleClick(name, QRectF(w->rect()).center());
}

bool WindowDriver::doubleClick(const QString& name, QPointF at)
{
    const std::optional<QPoint> landing = landingPos(name, at);
    if (!landing)
        return false;
    const QPoint pos = *landing;
    mouse(Move, pos);
    mouse(DoubleClick, pos);
    settle();
    return true;
}

bool WindowDriver::doubleTap(const QString& name)
{
    QWidget* w = find(name);
    const std::optional<QPoint> landing = w ? landingPos(name, QRectF(w->rect()).center()) : std::nullopt;
    if (!landing)
        return false;
    // A touch screen of its own; the window makes mouse events of the taps
    // nothing takes as touches, as the platform does.
    static QPointingDevice* const finger = QTest::createTouchDevice();
    const QPoint pos = scaledView_->viewport()->mapTo(window_.get(), *landing);
    for (int tap = 0; tap < 2; ++tap) {
        QTest::touchEvent(window_->windowHandle(), finger).press(0, pos);
        QTest::touchEvent(window_->windowHandle(), finger).release(0, pos);
    }
    settle();
    return true;
}

bool WindowDriver::clickTwice(const QString& name, std::chrono::milliseconds apart, bool doubleClicks)
{
    const auto once = [&] { return doubleClicks ? doubleClick(name) : click(name); };
    if (!once())
        return false;
    // The hand's rhythm, not a wait for the window: events go on meanwhile.
    QElapsedTimer since;
    since.start();
    const bool spaced =
        QTest::qWaitFor([&] { return since.elapsed() >= apart.count(); }, static_cast<int>(apart.count()) + 1000);
    return spaced && once();
}

bool WindowDriver::drag(const QString& name, double dy, double dx)
{
    QWidget* w = reachable(name);
    if (!w)
        return false;
    const QPointF start = QRectF(w->rect()).center();
    mouse(Move, viewportPos(*w, start));
    mouse(Press, viewportPos(*w, start));
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const QPointF at = start + QPointF(dx * i / kSteps, dy * i / kSteps);
        mouse(Move, viewportPos(*w, at));
    }
    mouse(Release, viewportPos(*w, start + QPointF(dx, dy)));
    settle();
    return true;
}

bool WindowDriver::wheel(const QString& name, int steps)
{
    QWidget* w = reachable(name);
    if (!w)
        return false;
    QWidget* viewport = scaledView_->viewport();
    const QPoint pos = viewportPos(*w, QRectF(w->rect()).center());
    const int direction = steps < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent event(QPointF(pos), QPointF(viewport->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * direction),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(viewport, &event);
    }
    settle();
    return true;
}

bool WindowDriver::type(const QString& name, const QString& text, bool enter)
{
    if (!click(name))
        return false;
    key(Qt::Key_A, Qt::ControlModifier);  // replaces what the box holds
    keys(text);
    if (enter)
        key(Qt::Key_Return);
    settle();
    return true;
}

void WindowDriver::key(int key, Qt::KeyboardModifiers modifiers)
{
    // To the focus window; the view hands keys on to the scene's focus item.
    QTest::keyClick(window_->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    settle();
}

void WindowDriver::keys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window_->windowHandle(), c.toLatin1());
    settle();
}

void WindowDriver::settle() const
{
    // Slides take a tenth of a second; nothing the window does takes longer.
    QElapsedTimer timer;
    timer.start();
    // The design root belongs to the scene, not to the window.
    auto running = [this] {
        for (const QObject* root : {static_cast<QObject*>(window_.get()), static_cast<QObject*>(window_->designRoot())})
            for (const QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
                if (a->state() == QAbstractAnimation::Running)
                    return true;
        return false;
    };
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (running())
            QThread::msleep(2);
    } while (running() && timer.elapsed() < 1000);
    QCoreApplication::processEvents();
}

link::TPresetConfig WindowDriver::preset() const
{
    return state_->withImages([](const link::LinkImages& im) { return im.Preset; });
}

link::TGlobalConfig WindowDriver::settings() const
{
    return state_->withImages([](const link::LinkImages& im) { return im.Settings; });
}

bool WindowDriver::close()
{
    closed_ = true;
    window_->FormClose();
    return window_->tasksJoined();
}

QImage WindowDriver::grab() const
{
    return window_->grab().toImage();
}

}  // namespace irr::sim
