// How often the whole program wakes while a unit is plugged in and nobody
// edits: the real window, the program's own tasks and waits, with the USB task
// talking to the simulated unit instead of a hidraw node. Every thread counts
// (event loop, both link tasks, Qt's own); a context switch is one sleep ended.
#include "editor/effects/view/EditorView.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/wiring/ProgramHooks.h"
#include "link/core/LinkState.h"
#include "link/core/Timing.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/usb/UsbLinkTask.h"
#include "support/SimulatedUnit.h"
#include "widgets_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Context switches of one thread of this process so far.
long switchesOf(const QString& taskFolder)
{
    std::ifstream status((taskFolder + QStringLiteral("/status")).toStdString());
    long total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stol(line.substr(line.find(':') + 1));
    return total;
}

struct Switches {
    long all = 0;
    long mainThread = 0;
};

Switches switchesNow()
{
    Switches s;
    const QString self = QStringLiteral("/proc/self/task");
    const QString mainTid = QString::number(getpid());
    for (const QString& tid : QDir(self).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const long n = switchesOf(self + QLatin1Char('/') + tid);
        s.all += n;
        if (tid == mainTid)
            s.mainThread = n;
    }
    return s;
}

// Runs the event loop for a while, as the program's main thread does.
void runEventLoop(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit.count())
        runEventLoop(10ms);
    return done();
}

// Connected over USB to the simulated unit, read out, editor shown; nothing edited.
void BM_ConnectedIdleWakeupsPerSecond(benchmark::State& bench)
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    irr::sim::SimulatedUnit unit;
    unit.setRecording(false);
    unit.plugIn();
    std::vector<double> noise(48000, 0.0);
    irr::link::IrLibraryJobs jobs(noise, nullptr);

    auto state = std::make_shared<irr::link::LinkState>();
    const irr::link::Timing timing;  // the program's own waits
    irr::editor::StartupHooks hooks = irr::editor::programStartupHooks();
    hooks.usbPoolThread = [&](const irr::editor::TaskContext& c) -> irr::editor::TaskBody {
        return [&, c] {
            irr::link::UsbLinkTask task(*c.state, unit, *c.ui, jobs, c.timing);
            task.run();
        };
    };
    irr::editor::ShellServices services;
    services.showMessage = [](QWidget*, const QString&) {};
    {
        irr::editor::MainForm window(state, timing, hooks, services);
        irr::editor::embedEditorView(window, new irr::editor::EditorView(*state));
        window.FormCreate();
        window.show();
        const bool linked = runEventLoopUntil(
            [&] { return state->connState() == irr::link::connUsb && state->PoolReady.load(); }, 60s);
        if (!linked) {
            bench.SkipWithError("the simulated unit was never read out");
        } else {
            runEventLoop(1s);  // the read-out's last screens and the first idle passes are over
            double all = 0, mainThread = 0;
            for (auto _ : bench) {
                const Switches before = switchesNow();
                QElapsedTimer took;
                took.start();
                runEventLoop(3s);
                const double seconds = static_cast<double>(took.nsecsElapsed()) * 1e-9;
                const Switches after = switchesNow();
                all += static_cast<double>(after.all - before.all) / seconds;
                mainThread += static_cast<double>(after.mainThread - before.mainThread) / seconds;
            }
            const auto n = static_cast<double>(bench.iterations());
            bench.counters["process_wakeups_per_s"] = all / n;
            bench.counters["main_thread_wakeups_per_s"] = mainThread / n;
        }
        window.FormClose();
    }
}

BENCHMARK(BM_ConnectedIdleWakeupsPerSecond)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return irr::bench::runWidgetBenchmarks(argc, argv);
}
