// Tone matching of two loaded spectra (30-second recordings, Auto blocks), the
// convolution of the two, and the exports: the 8,192-sample result WAV and the
// pack of six rates.
#include "signal/SignalLibrary.h"
#include "signal_support.h"

#include <benchmark/benchmark.h>

namespace irr::signal::bench {
namespace {

void loadBoth(benchmark::State& st)
{
    static const auto a = recording("match_a.wav", 30.0, 48000, 3003);
    static const auto b = recording("match_b.wav", 30.0, 48000, 4004);
    if (xLoadWave2Spectrum(a, kSpectrumI, 0) == 0 || xLoadWave2Spectrum(b, kSpectrumII, 0) == 0)
        st.SkipWithError("a load failed");
}

void BM_Matching(benchmark::State& st)
{
    loadBoth(st);
    for (auto _ : st)
        benchmark::DoNotOptimize(xMatching(0));
}

void BM_Convolve(benchmark::State& st)
{
    loadBoth(st);
    for (auto _ : st)
        benchmark::DoNotOptimize(xConvolve(0));
}

void BM_SaveMatchingWave(benchmark::State& st)
{
    loadBoth(st);
    xMatching(0);
    const auto file = workFolder() / "Match.wav";
    for (auto _ : st) {
        if (!xSaveMatchingWave(file, 8192, 32, true))
            st.SkipWithError("export failed");
    }
}

void BM_SaveMatchingWavePack(benchmark::State& st)
{
    loadBoth(st);
    xMatching(0);
    const auto file = workFolder() / "MatchPack.wav";
    for (auto _ : st) {
        if (!xSaveMatchingWavePack(file))
            st.SkipWithError("pack export failed");
    }
}

BENCHMARK(BM_Matching)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMatchingWave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMatchingWavePack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace irr::signal::bench

BENCHMARK_MAIN();
