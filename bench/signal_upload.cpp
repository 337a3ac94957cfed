// The IR upload chain as the USB task runs it: a 44.1 kHz WAV in, the slot
// image out (read and resample to 48 kHz, minimum phase, normalise against the
// reference noise, encode). Aim: under 5 ms. Each stage is timed alone too.
// Argument 0: a cabinet-like IR (noise under a 5 ms decay behind a direct peak);
// 1: a mixed-phase one (a reflection louder than the direct sound), which needs
// a longer transform for its minimum phase.
#include "signal/SignalLibrary.h"
#include "signal_support.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace irr::signal::bench {
namespace {

constexpr int kRate = 44100;

std::vector<double> irOfKind(std::int64_t kind)
{
    std::vector<double> ir = cabinetIr(22050, 220.0, 31 + static_cast<std::uint64_t>(kind));
    if (kind == 1)
        ir[40] += 1.5;
    return ir;
}

const std::filesystem::path& irFile(std::int64_t kind)
{
    static const std::array<std::filesystem::path, 2> files = [] {
        std::array<std::filesystem::path, 2> made;
        for (std::int64_t k = 0; k < 2; ++k) {
            made[static_cast<std::size_t>(k)] = workFolder() / ("ir_44k1_" + std::to_string(k) + ".wav");
            writeWave(made[static_cast<std::size_t>(k)], irOfKind(k), 1, kRate, 24);
        }
        return made;
    }();
    return files[static_cast<std::size_t>(kind)];
}

struct Buffers {
    std::array<double, 8320> raw{};
    std::array<double, 16384> slot{};
    std::array<std::uint8_t, 65536> image{};
};

void BM_UploadChain(benchmark::State& st)
{
    const auto& file = irFile(st.range(0));
    const std::vector<double> nData = nDataBuffer();
    Buffers b;
    for (auto _ : st) {
        b.raw.fill(0.0);
        if (!xGetSamplesFromWaveMono(file, std::span(b.raw).first(8192))) {
            st.SkipWithError("read failed");
            return;
        }
        xMPT(std::span(b.raw).first(8192));
        xNormalize(std::span(b.raw).first(8192), nData, kUploadLevelDb);
        xRawToSlotFloat(b.raw, b.slot);
        xSlotFloatToSlotBin(std::span(b.slot).first(16128), std::span(b.image).first(64512));
        b.image[64512] = 0x22;
        benchmark::DoNotOptimize(b.image.data());
    }
}

void BM_StageRead(benchmark::State& st)
{
    const auto& file = irFile(st.range(0));
    Buffers b;
    for (auto _ : st)
        benchmark::DoNotOptimize(xGetSamplesFromWaveMono(file, std::span(b.raw).first(8192)));
}

void BM_StageMinimumPhase(benchmark::State& st)
{
    Buffers b;
    xGetSamplesFromWaveMono(irFile(st.range(0)), std::span(b.raw).first(8192));
    const auto input = b.raw;
    for (auto _ : st) {
        b.raw = input;
        xMPT(std::span(b.raw).first(8192));
        benchmark::DoNotOptimize(b.raw.data());
    }
}

void BM_StageNormalise(benchmark::State& st)
{
    Buffers b;
    xGetSamplesFromWaveMono(irFile(st.range(0)), std::span(b.raw).first(8192));
    xMPT(std::span(b.raw).first(8192));
    const auto input = b.raw;
    const std::vector<double> nData = nDataBuffer();
    for (auto _ : st) {
        b.raw = input;
        xNormalize(std::span(b.raw).first(8192), nData, kUploadLevelDb);
        benchmark::DoNotOptimize(b.raw.data());
    }
}

void BM_StageEncode(benchmark::State& st)
{
    Buffers b;
    b.raw.fill(0.25);
    for (auto _ : st) {
        xRawToSlotFloat(b.raw, b.slot);
        xSlotFloatToSlotBin(std::span(b.slot).first(16128), std::span(b.image).first(64512));
        benchmark::DoNotOptimize(b.image.data());
    }
}

BENCHMARK(BM_UploadChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageRead)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageMinimumPhase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageNormalise)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace irr::signal::bench

BENCHMARK_MAIN();
