// The USB task's pace against the simulated unit, with the program's own
// waits: how long an isolated edit takes to reach the unit as a frame, and
// how often the task wakes while a unit is connected and nothing is edited.
#include "link/usb/UsbLinkTask.h"
#include "support/QuietLinkUi.h"
#include "support/SimulatedUnit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

namespace irr::link {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct NoJobs : JobRunner {
    void runUsbJob(const Command&, UsbJobContext&) override {}
};

// The USB task on its own thread with a read-out unit, as after a plug-in.
class ConnectedTask {
public:
    ConnectedTask()
    {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        unit.setRecording(false);
        unit.plugIn();
        state.UIUpdating = false;
        state.PoolReady = true;
        task = std::make_unique<UsbLinkTask>(state, unit, ui, jobs, timing);
        thread = std::thread([this] {
            tid = static_cast<int>(gettid());
            task->run();
        });
        while (!ui.connected)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(300ms);  // the select frame and the first passes are over
    }
    ~ConnectedTask()
    {
        state.requestStop();
        thread.join();
    }
    // Context switches of the task's thread so far: each is one sleep ended.
    long switches() const
    {
        std::ifstream status("/proc/self/task/" + std::to_string(tid.load()) + "/status");
        long total = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        return total;
    }

    const Timing timing{};
    LinkState state;
    sim::SimulatedUnit unit;
    sim::QuietLinkUi ui;
    NoJobs jobs;
    std::unique_ptr<UsbLinkTask> task;
    std::atomic<int> tid{0};
    std::thread thread;
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// An edit made after the link has been quiet for longer than a pass's pause:
// the time from the image change to the unit holding the frame.
void BM_IsolatedEditToFrame(benchmark::State& st)
{
    ConnectedTask rig;
    std::vector<double> ms;
    Byte value = 0;
    for (auto _ : st) {
        std::this_thread::sleep_for(rig.timing.afterPass + 50ms);
        const std::size_t before = rig.unit.reportCount();
        const auto t0 = Clock::now();
        rig.state.withImages([&](LinkImages& im) { im.Preset.Gate.MixL = ++value; });
        if (!rig.unit.waitForReports(before + 1, 2s)) {
            st.SkipWithError("the edit never reached the unit");
            break;
        }
        const std::chrono::duration<double> took = Clock::now() - t0;
        st.SetIterationTime(took.count());
        ms.push_back(took.count() * 1e3);
    }
    if (!ms.empty()) {
        st.counters["median_ms"] = percentile(ms, 0.5);
        st.counters["p90_ms"] = percentile(ms, 0.9);
        st.counters["max_ms"] = percentile(ms, 1.0);
    }
}

// A knob turned for a second, one step every 10 ms: how many frames go out,
// and how long after the last step its value is on the unit.
void BM_TurningKnob(benchmark::State& st)
{
    ConnectedTask rig;
    Byte value = 0;
    double frames = 0, lastMs = 0;
    for (auto _ : st) {
        std::this_thread::sleep_for(rig.timing.afterPass + 50ms);
        const std::size_t before = rig.unit.reportCount();
        Clock::time_point lastEdit;
        for (int step = 0; step < 100; ++step) {
            lastEdit = Clock::now();
            rig.state.withImages([&](LinkImages& im) { im.Preset.Gate.MixL = ++value; });
            std::this_thread::sleep_for(10ms);
        }
        while (rig.unit.data().live.Gate.MixL != value && Clock::now() - lastEdit < 2s)
            std::this_thread::sleep_for(100us);
        lastMs += std::chrono::duration<double, std::milli>(Clock::now() - lastEdit).count();
        frames += static_cast<double>(rig.unit.reportCount() - before);
        if (rig.unit.data().live.Gate.MixL != value)
            st.SkipWithError("the last value never reached the unit");
    }
    st.counters["frames_per_second_turned"] = frames / static_cast<double>(st.iterations());
    st.counters["last_value_after_ms"] = lastMs / static_cast<double>(st.iterations());
}

// Connected, nothing edited: how often the task wakes.
void BM_IdleWakeupsPerSecond(benchmark::State& st)
{
    ConnectedTask rig;
    double perSecond = 0;
    for (auto _ : st) {
        const long before = rig.switches();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(3s);
        const std::chrono::duration<double> took = Clock::now() - t0;
        perSecond += static_cast<double>(rig.switches() - before) / took.count();
    }
    st.counters["usb_task_wakeups_per_s"] = perSecond / static_cast<double>(st.iterations());
}

BENCHMARK(BM_IsolatedEditToFrame)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningKnob)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWakeupsPerSecond)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace irr::link

BENCHMARK_MAIN();
