// A background task's bounded join: a body that ends is joined, one that hangs
// is let go after the bound and may finish later on what it owns.
#include "threads/BackgroundTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

namespace irr::threads {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundTask, ABodyThatEndsIsJoinedWithinTheBound)
{
    std::atomic<int> runs{0};
    BackgroundTask task("count", [&] { ++runs; });
    EXPECT_TRUE(task.running());
    EXPECT_TRUE(task.joinFor(60s));
    EXPECT_FALSE(task.running());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(task.joinFor(0ms));  // nothing left to wait for
}

TEST(BackgroundTask, ABodyThatThrowsEndsTheTask)
{
    BackgroundTask task("throws", [] { throw std::runtime_error("read failed"); });
    EXPECT_TRUE(task.joinFor(60s));
}

TEST(BackgroundTask, AHangingBodyIsLetGoAfterTheBoundAndFinishesOnWhatItOwns)
{
    auto release = std::make_shared<std::promise<void>>();
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> ended = finished->get_future();
    {
        BackgroundTask task("stuck", [gate = release->get_future().share(), finished] {
            gate.wait();  // a device read that takes its time
            finished->set_value();
        });
        EXPECT_FALSE(task.joinFor(20ms));
        EXPECT_FALSE(task.running());  // detached: going out of scope does not wait
    }
    release->set_value();
    EXPECT_EQ(ended.wait_for(60s), std::future_status::ready);
}

TEST(BackgroundTask, AssigningANewTaskJoinsTheOldOne)
{
    std::atomic<bool> firstDone{false};
    BackgroundTask task("first", [&] {
        std::this_thread::yield();
        firstDone = true;
    });
    task = BackgroundTask("second", [] {});
    EXPECT_TRUE(firstDone.load());
    EXPECT_EQ(task.name(), "second");
    EXPECT_TRUE(task.joinFor(60s));
}

}  // namespace
}  // namespace irr::threads
