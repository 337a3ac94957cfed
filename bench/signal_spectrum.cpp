// Loading two 3-minute 48 kHz stereo 24-bit recordings into spectra I and II
// with "Auto" blocks (Welch, Hann, 50% overlap), beside the FFTs alone that the
// same loads make (with the same memory work: windowing out of a pool of hops
// and summing the power) and the file reading alone. The ratio of the first to
// the second is the loader's overhead over its analysis, the goal <= 1.5;
// bench/reference/welch_reference.py times scipy.signal.welch on the same files.
#include "signal/SignalLibrary.h"
#include "signal/dsp/Fft.h"
#include "signal/spectra/Spectrum.h"
#include "signal/wav/WaveIn.h"
#include "signal_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace irr::signal::bench {
namespace {

constexpr double kSeconds = 180.0;
constexpr int kRate = 48000;
constexpr int kChannels = 2;

const std::filesystem::path& recordingA()
{
    static const auto file = recording("recording_a.wav", kSeconds, kRate, 1001);
    return file;
}

const std::filesystem::path& recordingB()
{
    static const auto file = recording("recording_b.wav", kSeconds, kRate, 2002);
    return file;
}

void setAudioCounters(benchmark::State& st)
{
    // Seconds of stereo audio analysed per second of wall time.
    st.counters["audio_x_realtime"] =
        benchmark::Counter(2.0 * kSeconds * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

void BM_LoadTwoRecordingsAuto(benchmark::State& st)
{
    const auto& a = recordingA();
    const auto& b = recordingB();
    for (auto _ : st) {
        benchmark::DoNotOptimize(xLoadWave2Spectrum(a, kSpectrumI, 0));
        benchmark::DoNotOptimize(xLoadWave2Spectrum(b, kSpectrumII, 0));
    }
    if (xGetSpectrumsLength(kSpectrumI) == 0 || xGetSpectrumsLength(kSpectrumII) == 0)
        st.SkipWithError("a load failed");
    setAudioCounters(st);
}

// The analysis that the two loads make, without the files: per file and
// channel one Welch segment per half block of hop, each windowed from two hops
// into the transform's input, transformed, and its power added to its
// channel's sum. The hops go round a pool of the loader's size (2 MB), so the
// transforms meet their input where the loader's do, out of cache, and not in
// one buffer kept hot.
void BM_FftsAloneOfTheSameLoads(benchmark::State& st)
{
    const std::size_t block = autoWelchBlock(kRate);
    const std::size_t half = block / 2;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    const std::size_t segments = (frames - block) / half + 1;
    const std::size_t transforms = 2 * kChannels * segments;
    const RealFft& fft = RealFft::ofSize(block);
    constexpr std::size_t kPoolBytes = std::size_t{2} << 20;
    const std::size_t hops = std::max<std::size_t>(kPoolBytes / (half * sizeof(double)), 2 * kChannels + 2);
    std::vector<std::vector<double>> pool;
    for (std::size_t h = 0; h < hops; ++h)
        pool.push_back(noise(half, 5 + h));
    std::vector<double> window(block);
    for (std::size_t i = 0; i < block; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(block));
    RealBuffer segment(block);
    ComplexBuffer bins(fft.bins());
    std::vector<std::vector<double>> power(kChannels, std::vector<double>(fft.bins(), 0.0));
    for (auto _ : st) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < transforms; ++i) {
            // Hops arrive channel by channel; a segment joins a channel's last
            // hop and its new one.
            const std::vector<double>& before = pool[next % hops];
            const std::vector<double>& hop = pool[(next + kChannels) % hops];
            ++next;
            for (std::size_t k = 0; k < half; ++k)
                segment[k] = before[k] * window[k];
            for (std::size_t k = 0; k < half; ++k)
                segment[half + k] = hop[k] * window[half + k];
            fft.forward(segment, bins);
            double* sum = power[i % kChannels].data();
            for (std::size_t k = 0; k < bins.size(); ++k)
                sum[k] += bins[k].real() * bins[k].real() + bins[k].imag() * bins[k].imag();
        }
        benchmark::DoNotOptimize(power[0].data());
    }
    st.counters["ffts"] = static_cast<double>(transforms);
    st.counters["block"] = static_cast<double>(block);
    setAudioCounters(st);
}

// Decoding the two files alone (libsndfile, 24-bit to double).
void BM_ReadTwoRecordingsAlone(benchmark::State& st)
{
    std::vector<double> chunk(8192 * kChannels);
    for (auto _ : st) {
        for (const auto* file : {&recordingA(), &recordingB()}) {
            auto reader = WaveReader::open(*file);
            if (!reader) {
                st.SkipWithError("cannot open a recording");
                return;
            }
            while (reader->readFrames(chunk) != 0)
                benchmark::DoNotOptimize(chunk.data());
        }
    }
    setAudioCounters(st);
}

BENCHMARK(BM_LoadTwoRecordingsAuto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FftsAloneOfTheSameLoads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadTwoRecordingsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace irr::signal::bench

BENCHMARK_MAIN();
