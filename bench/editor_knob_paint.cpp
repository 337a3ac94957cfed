// Main-thread time of one knob move as the player makes it: a mouse move of a
// drag goes through the window system to the scaled view's viewport, the
// scene hands it to the knob, the knob's handler writes the preset, and the
// view repaints what changed; at the design size and at twice it. The moves
// are sent as the window driver of the tests sends them.
#include "controls/KnobWidget.h"
#include "editor/effects/view/EditorView.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/tasks/StartupHooks.h"
#include "link/core/LinkState.h"
#include "link/core/Timing.h"
#include "widgets_bench_main.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QTest>
#include <QWindow>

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
    auto* view = window->findChild<QGraphicsView*>();
    QGraphicsProxyWidget* proxy = knob ? knob->window()->graphicsProxyWidget() : nullptr;
    if (!knob || !view || !proxy) {
        bench.SkipWithError("no knob Knob122 in the scaled view");
        return;
    }
    // The knob's centre in the window, through the scene as the view shows it.
    const QPointF inScene = proxy->mapToScene(knob->mapTo(knob->window(), QRectF(knob->rect()).center()));
    const QPoint start = view->viewport()->mapTo(window.get(), view->mapFromScene(inScene));
    QWindow* handle = window->windowHandle();
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    int turns = 0;
    QObject::connect(knob, &irr::controls::KnobWidget::changed, knob, [&turns] { ++turns; });
    int step = 0;
    for (auto _ : bench) {
        // Up and down by a few pixels: every move turns the knob.
        step = step >= 4 ? -4 : step + 2;
        QTest::mouseMove(handle, start + QPoint(0, step));
        // The view's update request and the paint it brings.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start);
    // A move that missed the knob would measure nothing worth knowing.
    if (turns < bench.iterations())
        bench.SkipWithError("the moves did not turn the knob");
    window->FormClose();
}
BENCHMARK(knobMoveRepaint)
    ->Args({1280, 720})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return irr::bench::runWidgetBenchmarks(argc, argv);
}
