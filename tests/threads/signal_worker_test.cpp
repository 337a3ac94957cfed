// The worker behind the tone matcher: jobs in order, completions on the main
// thread in the same order, a throwing job, and a worker that goes away with
// work still queued.
#include "threads/SignalWorker.h"

#include "support/PumpUntil.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>

namespace irr::threads {
namespace {

using sim::pumpUntil;

TEST(SignalWorker, RunsJobsOffTheMainThreadAndCompletesThemOnItInOrder)
{
    SignalWorker worker;
    QSignalSpy busy(&worker, &SignalWorker::busyChanged);
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> done;
    bool workOnMain = false;
    bool doneOffMain = false;
    for (int i = 0; i < 20; ++i)
        worker.post<int>(
            [i, mainThread, &workOnMain] {
                if (std::this_thread::get_id() == mainThread)
                    workOnMain = true;
                if (i % 3 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a slow one must not be overtaken
                return i;
            },
            [&done, &doneOffMain, mainThread](int value) {
                if (std::this_thread::get_id() != mainThread)
                    doneOffMain = true;
                done.push_back(value);
            });
    EXPECT_TRUE(worker.busy());
    EXPECT_TRUE(done.empty());  // nothing completes before the event loop runs
    ASSERT_TRUE(pumpUntil([&] { return !worker.busy(); }));
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(done, expected);
    EXPECT_FALSE(workOnMain);
    EXPECT_FALSE(doneOffMain);
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy[0][0].toBool());
    EXPECT_FALSE(busy[1][0].toBool());
}

TEST(SignalWorker, AJobThatThrowsDeliversAnEmptyResultAndTheNextOneRuns)
{
    SignalWorker worker;
    std::vector<std::string> results;
    worker.post<std::string>([]() -> std::string { throw std::runtime_error("bad file"); },
                             [&](std::string s) { results.push_back("[" + s + "]"); });
    worker.post<std::string>([] { return std::string("next"); }, [&](std::string s) { results.push_back(s); });
    ASSERT_TRUE(pumpUntil([&] { return !worker.busy(); }));
    EXPECT_EQ(results, (std::vector<std::string>{"[]", "next"}));
}

TEST(SignalWorker, GoingAwayWaitsForTheRunningJobAndDropsTheRest)
{
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    int completions = 0;
    std::thread releaser;
    {
        SignalWorker worker;
        for (int i = 0; i < 5; ++i)
            worker.post<int>(
                [&] {
                    ++started;
                    while (!release.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return 1;
                },
                [&](int) { ++completions; });
        ASSERT_TRUE(pumpUntil([&] { return started.load() == 1; }));
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    }  // joins the running job, drops the four waiting ones
    releaser.join();
    EXPECT_EQ(started.load(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 0);  // the running job's completion went with the worker
}

// A long load watches the worker's stop token: the worker going away (the
// window closing) ends it instead of waiting for it.
TEST(SignalWorker, GoingAwayStopsAJobThatWatchesItsToken)
{
    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
    {
        SignalWorker worker;
        worker.post<int>(
            [&, stop = worker.stopToken()] {
                started = true;
                while (!stop.stop_requested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                stopped = true;
                return 0;
            },
            [](int) {});
        ASSERT_TRUE(pumpUntil([&] { return started.load(); }));
    }  // would hang here if the token were never set
    EXPECT_TRUE(stopped.load());
}

}  // namespace
}  // namespace irr::threads
