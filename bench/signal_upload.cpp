// The IR upload chain as the USB task runs it: a 44.1 kHz WAV in, the slot
// image out (read and resample to 48 kHz, minimum phase, normalise against the
// reference noise, encode). Aim: under 5 ms. Each stage is timed alone too.
// Argument 0: a cabinet-like IR (noise under a 5 ms decay behind a direct peak);
// 1: a mixed-phase one (a reflection louder than the direct sound); 2: a smooth
// one (a resonant low-pass after a high-pass, as a speaker model gives); 3: the
// cabinet with a DC offset of 0.02; 4: noise that fades only about 18 dB; 5: the
// cabinet with a DC offset of 0.001; 6: a long tail (about 60 ms) over a DC
// offset of 0.02. The minimum phase takes one size of transforms for the first
// three; IRs that end on a DC step (3, 6) start at twice it, and any of 3 to 6
// may miss its check and take longer ones. bench/reference/upload_reference.py
// times a numpy FFT of 2^20 points beside it.
#include "signal/SignalLibrary.h"
#include "signal_support.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>

namespace irr::signal::bench {
namespace {

constexpr int kRate = 44100;

// A second-order section run over an impulse (RBJ low-pass, then a one-pole
// high-pass).
std::vector<double> smoothIr(std::size_t length)
{
    const double w = 2.0 * std::numbers::pi * 4000.0 / kRate;
    const double alpha = std::sin(w) / (2.0 * 2.0);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - std::cos(w)) / 2.0 / a0;
    const double b1 = (1.0 - std::cos(w)) / a0;
    const double b2 = b0;
    const double a1 = -2.0 * std::cos(w) / a0;
    const double a2 = (1.0 - alpha) / a0;
    std::vector<double> ir(length, 0.0);
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, hpIn = 0.0, hpOut = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double x = i == 0 ? 1.0 : 0.0;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        hpOut = 0.995 * (hpOut + y - hpIn);
        hpIn = y;
        ir[i] = hpOut;
    }
    return ir;
}

constexpr std::int64_t kKinds = 7;

std::vector<double> irOfKind(std::int64_t kind)
{
    if (kind == 2)
        return smoothIr(22050);
    if (kind == 4)
        return cabinetIr(22050, 3675.0, 35);  // fades about 18 dB over the slot's 8,192 samples
    const double decay = kind == 6 ? 2756.0 : 220.0;
    std::vector<double> ir = cabinetIr(22050, decay, 31 + static_cast<std::uint64_t>(kind));
    if (kind == 1)
        ir[40] += 1.5;
    const double offset = kind == 3 || kind == 6 ? 0.02 : kind == 5 ? 0.001 : 0.0;
    for (double& v : ir)
        v += offset;
    return ir;
}

const std::filesystem::path& irFile(std::int64_t kind)
{
    static const std::array<std::filesystem::path, kKinds> files = [] {
        std::array<std::filesystem::path, kKinds> made;
        for (std::int64_t k = 0; k < kKinds; ++k) {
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
    for (auto _ : st) {
        if (!uploadChain(file, nData)) {
            st.SkipWithError("read failed");
            return;
        }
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

BENCHMARK(BM_UploadChain)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageRead)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageMinimumPhase)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageNormalise)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace irr::signal::bench

BENCHMARK_MAIN();
