// The call that hands a task's work to the main thread: it waits for the main
// thread to run the work, and it never holds up or outlives the close.
#include "threads/MainThreadCall.h"

#include "support/PumpUntil.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace irr::threads {
namespace {

using namespace std::chrono_literals;
using sim::pumpUntil;

struct CallRig {
    std::atomic<bool> closing{false};
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::shared_ptr<MainThreadCall> call =
        MainThreadCall::create(context.get(), [this] { return closing.load(); }, 5ms);
};

TEST(MainThreadCall, TheCallWaitsUntilTheMainThreadHasRunIt)
{
    CallRig rig;
    std::thread::id ranOn;
    auto returned = std::async(std::launch::async, [&] {
        return rig.call->run([&] { ranOn = std::this_thread::get_id(); });
    });
    // Nobody pumps yet: the call cannot have returned.
    EXPECT_EQ(returned.wait_for(100ms), std::future_status::timeout);
    EXPECT_TRUE(pumpUntil([&] { return returned.wait_for(0ms) == std::future_status::ready; }));
    EXPECT_TRUE(returned.get());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThreadCall, ACallMadeWhileClosingReturnsWithoutAnEventLoopAndNeverRuns)
{
    CallRig rig;
    rig.closing = true;
    bool ran = false;
    auto returned = std::async(std::launch::async, [&] { return rig.call->run([&] { ran = true; }); });
    // No event loop runs here: the call must not need one to give up.
    ASSERT_TRUE(returned.get() == false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(MainThreadCall, AWaitingCallGivesUpWhenClosingStartsAndNeverRunsLate)
{
    CallRig rig;
    std::atomic<bool> ran{false};
    auto returned = std::async(std::launch::async, [&] { return rig.call->run([&] { ran = true; }); });
    EXPECT_EQ(returned.wait_for(50ms), std::future_status::timeout);
    rig.closing = true;  // the window starts closing while the call waits
    EXPECT_FALSE(returned.get());
    // The queued event is delivered now, after the caller gave up: it must do nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load());
}

TEST(MainThreadCall, ACallOnTheMainThreadRunsAtOnce)
{
    CallRig rig;
    bool ran = false;
    EXPECT_TRUE(rig.call->run([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(MainThreadCall, ShutDownRefusesEveryLaterCallAndALateEventTouchesNoFreedContext)
{
    CallRig rig;
    bool ran = false;
    auto waiting = std::async(std::launch::async, [&] { return rig.call->run([&] { ran = true; }); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    rig.call->shutDown();
    EXPECT_FALSE(waiting.get());
    auto later = std::async(std::launch::async, [&] { return rig.call->run([&] { ran = true; }); });
    EXPECT_FALSE(later.get());
    rig.context.reset();  // the window's object goes with its queued events
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(MainThreadCall, WorkThatThrowsStillEndsTheCall)
{
    CallRig rig;
    auto returned = std::async(std::launch::async, [&] { return rig.call->run([] { throw 7; }); });
    ASSERT_TRUE(pumpUntil([&] { return returned.wait_for(0ms) == std::future_status::ready; }));
    EXPECT_TRUE(returned.get());
}

}  // namespace
}  // namespace irr::threads
