// Main-thread time of one knob move as the player sees it: the knob's value
// changes, its handler writes the preset, and the scaled view repaints what
// changed, at the design size and at twice it.
#include "controls/KnobWidget.h"
#include "editor/effects/EditorView.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/wiring/StartupHooks.h"
#include "link/core/LinkState.h"
#include "link/core/Timing.h"
#include "widgets_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void knobMoveRepaint(benchmark::State& bench)
{
    const QSize size(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    auto state = std::make_shared<irr::link::LinkState>();
    irr::link::Timing timing;
    timing.taskJoin = std::chrono::milliseconds(1000);
    irr::editor::ShellServices services;
    services.showMessage = [](QWidget*, const QString&) {};
    auto window = std::make_unique<irr::editor::MainForm>(state, timing, irr::editor::idleStartupHooks(), services);
    irr::editor::embedEditorView(*window, new irr::editor::EditorView(*state));
    window->FormCreate();
    window->resize(size);
    window->show();
    state->setConnState(irr::link::connUsb);
    window->showMainPage(QStringLiteral("tabDesktop"));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    auto* knob = window->designRoot()->findChild<irr::controls::KnobWidget*>(QStringLiteral("Knob122"));
    if (!knob) {
        bench.SkipWithError("no knob Knob122");
        return;
    }
    float value = knob->Kvalue();
    for (auto _ : bench) {
        value = value > 0 ? -5.0F : 5.0F;
        knob->SetKvalue(value);
        // The view's update request and the paint it brings.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    window->FormClose();
}
BENCHMARK(knobMoveRepaint)->Args({1280, 720})->Args({2560, 1440})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return irr::bench::runWidgetBenchmarks(argc, argv);
}
