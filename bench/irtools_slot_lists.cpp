// One refresh of the ten IR slot lists from a name table with every slot
// named (62-byte names, the longest texts), with the lists shown so that the
// layout each refill causes is part of the cost; and the same with half the
// slots empty. The link task waits on the main thread for this call.
#include "irtools/IrSlotLists.h"
#include "link/core/LinkState.h"
#include "widgets_bench_main.h"

#include <QApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace irr::irtools::bench {
namespace {

void fillNames(link::LinkState& state, int namedEvery)
{
    state.withImages([&](link::LinkImages& im) {
        for (int slot = 0; slot < link::kIRSlotCount; ++slot) {
            auto& name = im.IRNames[static_cast<std::size_t>(slot)];
            name.fill(static_cast<link::Byte>('A' + slot % 26));
            if (slot % namedEvery != 0)
                name[0] = 0;
        }
    });
}

void BM_RefreshTenSlotLists(benchmark::State& st)
{
    link::LinkState state;
    fillNames(state, static_cast<int>(st.range(0)));
    QWidget root;
    root.resize(1280, 720);
    std::vector<QListWidget*> lists;
    for (int i = 0; i < 10; ++i) {
        auto* list = new QListWidget(&root);
        list->setGeometry(10 + (i % 5) * 250, 10 + (i / 5) * 350, 240, 340);
        lists.push_back(list);
    }
    root.show();
    for (auto _ : st) {
        RefreshIRLists(state, lists);
        QCoreApplication::processEvents();  // the layout of the refilled lists
    }
    st.SetItemsProcessed(st.iterations() * 10 * link::kIRSlotCount);
}
BENCHMARK(BM_RefreshTenSlotLists)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace irr::irtools::bench

int main(int argc, char** argv)
{
    return irr::bench::runWidgetBenchmarks(argc, argv);
}
