// One refresh of the tone matcher's chart with spectra I, II and the result
// all loaded, for the point counts of the block sizes 8192 to 2097152 (half
// the block each): the copy from the source, the thinning for drawing and
// the axis fit, all on the main thread. A chart redraw is not included.
#include "irtools/SpectrumChart.h"
#include "widgets_bench_main.h"

#include <QApplication>
#include <QLineSeries>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace irr::irtools::bench {
namespace {

class SyntheticSpectra final : public SpectrumSource {
public:
    explicit SyntheticSpectra(int points) : levels_(static_cast<std::size_t>(points)), freqs_(levels_.size())
    {
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            freqs_[i] = 24000.0 * static_cast<double>(i + 1) / static_cast<double>(levels_.size());
            levels_[i] = -40.0 + 12.0 * std::sin(0.001 * static_cast<double>(i)) + std::fmod(i * 0.618, 3.0);
        }
    }
    int length(int) const override { return static_cast<int>(levels_.size()); }
    void levelsAndFrequencies(int, std::span<double> levels, std::span<double> frequencies, int) const override
    {
        std::copy(levels_.begin(), levels_.end(), levels.begin());
        std::copy(freqs_.begin(), freqs_.end(), frequencies.begin());
    }
    double vectorMin(std::span<const double> values, int count) const override
    {
        return count <= 0 ? 0.0 : *std::min_element(values.begin(), values.begin() + count);
    }
    double vectorMax(std::span<const double> values, int count) const override
    {
        return count <= 0 ? 0.0 : *std::max_element(values.begin(), values.begin() + count);
    }

private:
    std::vector<double> levels_;
    std::vector<double> freqs_;
};

void BM_ChartRefreshThreeSpectra(benchmark::State& st)
{
    const int points = static_cast<int>(st.range(0));
    SpectrumChart chart(std::make_shared<SyntheticSpectra>(points));
    chart.setActive(2, true);
    for (auto _ : st) {
        chart.refresh();
        benchmark::DoNotOptimize(chart.series(0)->count());
    }
    st.counters["points_per_series"] = points;
    st.counters["drawn_per_series"] = chart.series(0)->count();
    st.counters["points_per_s"] =
        benchmark::Counter(3.0 * points * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChartRefreshThreeSpectra)->RangeMultiplier(4)->Range(4096, 1048576)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace irr::irtools::bench

int main(int argc, char** argv)
{
    return irr::bench::runWidgetBenchmarks(argc, argv);
}
