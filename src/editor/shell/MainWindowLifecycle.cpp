// The window's life: start-up, the size guard, the menu drawer, the close
// request with the goodbye to a unit on USB, and the end of the background
// tasks; also the screenshot.
#include "editor/shell/MainWindow.h"

#include "controls/RequiredChild.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/shell/DesktopPage.h"
#include "editor/shell/ScaledView.h"
#include "editor/shell/Screenshot.h"
#include "editor/widgets/SlidePanel.h"
#include "editor/shell/WindowPlacement.h"
#include "editor/version/VersionPage.h"
#include "editor/shell/NData.h"
#include "threads/MainThreadCall.h"

#include <QCloseEvent>
#include <QDir>
#include <QStackedWidget>

#include <thread>

namespace irr::editor {

void MainForm::FormCreate()
{
    if (formCreated_)
        return;
    formCreated_ = true;

    // 1. Change events raised while the controls are set up are not edits.
    state_->UIUpdating.store(true, std::memory_order_release);
    // 2. The reference signal for the IR uploads; filled before any task can read it.
    loadNData();
    // 3. The window never gets smaller than it starts.
    setMinimumHeight(height());
    setMinimumWidth(width());
    // 4. The design size of the scaled root; the view fits it to the window.
    view_->setDesignSize(QSize(kDesignWidth, kDesignHeight));
    // 5. No new-version notice yet; no full screen.
    desktop_->newVersionNotice()->hide();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    // 6. The waiting screen. ConnState starts at 0 and only the link tasks change it.
    screens_->showSplash();
    // 7.
    controls::requireChild<QWidget>(desktop_, QStringLiteral("btnToneMatcher"))->setVisible(true);
    // 8.
    if (hooks_.initMatcher)
        hooks_.initMatcher();
    // 9. The version check runs once and ends; a close stops it mid-request.
    startTask("TaskVersion", hooks_.checkNewVersionThread);
    // 10. Cleared before the link tasks start, so their first pass sees it.
    state_->StopThreads.store(false, std::memory_order_release);
    // 11, 12.
    startTask("TaskUSB", hooks_.usbPoolThread);
    startTask("TaskBT", hooks_.btPoolThread);
    // 13.
    state_->UIUpdating.store(false, std::memory_order_release);
    // 14. Last: until now neither link task sends a change or takes a command.
    state_->PoolReady.store(true, std::memory_order_release);
    state_->wake();
}

void MainForm::startTask(const char* name, const TaskFactory& factory)
{
    if (!factory)
        return;
    TaskContext context{state_, linkUi_, mainThread_, timing_, {}};
    // Runs only through mainThread_, which never runs work once the window is going.
    context.versionCheckStep = [this](const QString& versionText, const QString& versionDesc) {
        versionPage_->VersionCheckStep(versionText, versionDesc);
    };
    TaskBody body = factory(context);
    if (!body)
        return;
    tasks_.emplace_back(name, std::move(body));
}

void MainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void MainForm::FormResize()
{
    // Never smaller than it started (or than placeOnScreen fitted it).
    if (height() < minimumHeight())
        resize(width(), minimumHeight());
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void MainForm::placeOnScreen(const QRect& available)
{
    const QRect placed = windowPlacement(QSize(kDesignWidth, kDesignHeight), available);
    // A small screen lowers the floor the window was started with.
    setMinimumSize(placed.size().boundedTo(minimumSize()));
    setGeometry(placed);
}

void MainForm::lyMenuClick()
{
    SlidePanel* drawer = desktop_->drawer();
    drawer->setExtent(DesktopPage::kDrawerWidth);
    if (drawer->isShown())
        drawer->slideOut();
    else
        drawer->slideIn();
}

bool MainForm::FormCloseQuery()
{
    if (tabCloseReq_->property("Tag").toInt() == 1)
        return true;
    showOverlay(tabCloseReq_);
    return false;
}

void MainForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void MainForm::closeCancelledClick()
{
    tabCloseReq_->setProperty("Tag", 0);
    hideOverlay();
}

void MainForm::closeConfirmedClick()
{
    // Only a unit on USB hears the goodbye; the wait gives the USB task time
    // to send it before the tasks are stopped.
    if (state_->connState() == link::connUsb && state_->queue(link::pcGoodbye))
        std::this_thread::sleep_for(timing_.goodbyeWait);
    tabCloseReq_->setProperty("Tag", 1);
    close();
}

void MainForm::FormClose()
{
    stopTasks();
}

void MainForm::stopTasks()
{
    state_->requestStop();  // also wakes the tasks' pauses at once
    // One bound for all tasks together: the close never waits longer than it.
    const auto deadline = std::chrono::steady_clock::now() + timing_.taskJoin;
    bool allJoined = true;
    for (BackgroundTask& task : tasks_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        allJoined = task.joinFor(std::max(left, std::chrono::milliseconds::zero())) && allJoined;
    }
    tasks_.clear();
    tasksJoined_ = allJoined;
}

MainForm::~MainForm()
{
    // Calls still on their way to the main thread must not reach a window that is gone.
    mainThread_->shutDown();
    stopTasks();
}

void MainForm::screenshotClick()
{
    const QImage shot = captureWindow(*this);
    const QString chosen = services_.chooseSaveFile(dialogParent(), kScreenshotDefaultName, kScreenshotFilter);
    if (chosen.isEmpty())
        return;
    const QString path = screenshotFileName(chosen);
    QString error;
    if (!savePngAtomically(shot, path, &error))
        showMessage(QStringLiteral("The screenshot could not be saved to %1: %2")
                        .arg(QDir::toNativeSeparators(path), error));
}

}  // namespace irr::editor
