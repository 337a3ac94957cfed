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
    EXPECT_EQ(rig.screens->calls(), (std::vector<std::string>{"showReadoutStart", "showReadoutProgress:7",
                                                              "showFirmwareRefused:too old", "showConnected"}));
    EXPECT_TRUE(rig.screens->allOnMainThread());
}

TEST(WindowLinkUi, TheCallWaitsUntilTheMainThreadHasRunIt)
{
    LinkUiRig rig;
    auto returned = std::async(std::launch::async, [&] { return rig.mainThread->run([] {}); });
    // Nobody pumps yet: the call cannot have returned.
    EXPECT_EQ(returned.wait_for(100ms), std::future_status::timeout);
    EXPECT_TRUE(pumpUntil([&] { return returned.wait_for(0ms) == std::future_status::ready; }));
    EXPECT_TRUE(returned.get());
}

TEST(WindowLinkUi, ACallMadeWhileClosingReturnsAtOnceWithoutRunning)
{
    LinkUiRig rig;
    rig.state->StopThreads = true;
    auto returned = std::async(std::launch::async, [&] {
        const auto start = std::chrono::steady_clock::now();
        const bool ran = rig.mainThread->run([] {});
        rig.ui->showSplash();
        return std::make_pair(ran, std::chrono::steady_clock::now() - start);
    });
    // No event loop runs here: the call must not need one to give up.
    ASSERT_EQ(returned.wait_for(2s), std::future_status::ready);
    const auto [ran, took] = returned.get();
    EXPECT_FALSE(ran);
    EXPECT_LT(took, 500ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.screens->calls().empty());
}

TEST(WindowLinkUi, AWaitingCallGivesUpWhenClosingStartsAndNeverRunsLate)
{
    LinkUiRig rig;
    auto returned = std::async(std::launch::async, [&] { return rig.mainThread->run([&] { rig.screens->showSplash(); }); });
    EXPECT_EQ(returned.wait_for(50ms), std::future_status::timeout);
    rig.state->StopThreads = true;  // the window starts closing while the call waits
    ASSERT_EQ(returned.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(returned.get());
    // The queued event is delivered now, after the caller gave up: it must do nothing.
    QCoreApplication::processEvents();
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
    EXPECT_EQ(rig.screens->calls(), std::vector<std::string>{"showRecoveryPage"});
}

TEST(WindowLinkUi, ShutDownRefusesEveryLaterCall)
{
    LinkUiRig rig;
    rig.mainThread->shutDown();
    auto returned = std::async(std::launch::async, [&] { return rig.mainThread->run([] {}); });
    ASSERT_EQ(returned.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(returned.get());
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

    const auto start = std::chrono::steady_clock::now();
    form.FormClose();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(form.tasksJoined());
    EXPECT_LT(took, 500ms);  // far below the join bound: no task was stuck
}

TEST(WindowLinkUi, ATaskThatOutlivesTheWindowTouchesNothingFreed)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> taskEnded = finished->get_future();
    StartupHooks hooks = idleStartupHooks();
    // Ignores the stop for a while (a read that takes its time-out), then calls the window.
    hooks.usbPoolThread = [finished](const TaskContext& c) {
        return TaskBody([ui = c.ui, finished] {
            std::this_thread::sleep_for(300ms);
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
    ASSERT_EQ(taskEnded.wait_for(3s), std::future_status::ready);
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(20ms);  // let the detached thread finish its last lines
}

}  // namespace
}  // namespace irr::editor
