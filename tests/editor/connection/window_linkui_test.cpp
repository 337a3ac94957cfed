// The window's LinkUi: calls from the link tasks run on the main thread, and
// none of them can hold up or outlive the close.
#include "editor/ShellTestSupport.h"

#include "editor/connection/WindowLinkUi.h"
#include "threads/MainThreadCall.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using testing::RecordingScreens;
using testing::fastTiming;
using testing::pumpUntil;
using testing::testApp;
using sim::UiCall;

struct LinkUiRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::unique_ptr<RecordingScreens> screens = std::make_unique<RecordingScreens>();
    std::shared_ptr<MainThreadCall> mainThread;
    std::shared_ptr<WindowLinkUi> ui;

    LinkUiRig()
    {
        testApp();
        mainThread = MainThreadCall::create(
            context.get(), [s = state] { return s->StopThreads.load(); }, 5ms);
        ui = std::make_shared<WindowLinkUi>(mainThread, screens.get());
    }
};

TEST(WindowLinkUi, CallsFromAWorkerRunOnTheMainThreadInOrderAndReturn)
{
    LinkUiRig rig;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        rig.ui->showReadoutStart();
        rig.ui->showReadoutProgress(7);
        rig.ui->showFirmwareRefused("too old");
        rig.ui->showConnected();
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(rig.screens->calls(), (std::vector<UiCall>{UiCall::ReadoutStart, UiCall::ReadoutProgress,
                                                         UiCall::FirmwareRefused, UiCall::Connected}));
    EXPECT_EQ(rig.screens->progressValues(), std::vector<int>{7});
    EXPECT_EQ(rig.screens->texts(UiCall::FirmwareRefused), std::vector<std::string>{"too old"});
    EXPECT_TRUE(rig.screens->allCalledFrom(std::this_thread::get_id()));
}

TEST(WindowLinkUi, ACallMadeWhileClosingReturnsWithoutRunning)
{
    LinkUiRig rig;
    rig.state->StopThreads = true;
    auto returned = std::async(std::launch::async, [&] {
        const bool ran = rig.mainThread->run([] {});
        rig.ui->showSplash();
        return ran;
    });
    // No event loop runs here: the call must not need one to give up.
    EXPECT_FALSE(returned.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.screens->calls().empty());
}

TEST(WindowLinkUi, ACallThatArrivesAfterTheScreensAreGoneDoesNothing)
{
    LinkUiRig rig;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        rig.ui->showConnected();
        done = true;
    });
    // Let the call get queued, then take the screens away before it is delivered.
    std::this_thread::sleep_for(50ms);
    rig.screens.reset();
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
    worker.join();
}

TEST(WindowLinkUi, ACallOnTheMainThreadRunsDirectly)
{
    LinkUiRig rig;
    rig.ui->showRecoveryPage();
    EXPECT_EQ(rig.screens->calls(), std::vector<UiCall>{UiCall::RecoveryPage});
}

// A USB task stand-in that keeps calling the window until it is told to stop.
TaskBody chattyTask(const TaskContext& context, std::atomic<int>& calls)
{
    return [ui = context.ui, state = context.state, &calls] {
        while (!state->StopThreads.load()) {
            ui->showReadoutProgress(calls.fetch_add(1));
        }
    };
}

TEST(WindowLinkUi, CloseJoinsTasksThatAreBlockedInACall)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    std::atomic<int> calls{0};
    StartupHooks hooks = idleStartupHooks();
    hooks.usbPoolThread = [&](const TaskContext& c) { return chattyTask(c, calls); };
    hooks.btPoolThread = [&](const TaskContext& c) { return chattyTask(c, calls); };
    testing::FakeServices fakes;
    MainForm form(state, fastTiming(), hooks, fakes.services());
    form.FormCreate();
    // Let the tasks make calls, then stop pumping so both sit in a call.
    EXPECT_TRUE(pumpUntil([&] { return calls.load() > 20; }));
    std::this_thread::sleep_for(30ms);

    form.FormClose();
    EXPECT_TRUE(form.tasksJoined());  // within the join bound: no task was left stuck in a call
}

TEST(WindowLinkUi, ATaskThatOutlivesTheWindowTouchesNothingFreed)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> taskEnded = finished->get_future();
    auto readEnds = std::make_shared<std::promise<void>>();
    StartupHooks hooks = idleStartupHooks();
    // Ignores the stop until its read ends (a read that takes its time-out), then calls the window.
    hooks.usbPoolThread = [finished, readEnd = readEnds->get_future().share()](const TaskContext& c) {
        return TaskBody([ui = c.ui, finished, readEnd] {
            readEnd.wait();
            ui->showSplash();
            ui->showConnected();
            finished->set_value();
        });
    };
    link::Timing timing = fastTiming();
    timing.taskJoin = 20ms;
    {
        testing::FakeServices fakes;
        MainForm form(state, timing, hooks, fakes.services());
        form.FormCreate();
        form.FormClose();
        EXPECT_FALSE(form.tasksJoined());  // the bound gave up on it
    }
    // The window is gone; the task's calls must return quietly.
    readEnds->set_value();
    ASSERT_EQ(taskEnded.wait_for(60s), std::future_status::ready);
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(20ms);  // let the detached thread finish its last lines
}

}  // namespace
}  // namespace irr::editor
