// Loading two 3-minute 48 kHz stereo 24-bit recordings into spectra I and II
// with "Auto" blocks (Welch, Hann, 50% overlap), beside the FFTs alone that the
// same loads make and the file reading alone. The ratio of the first to the
// second is the loader's overhead over its transforms;
// bench/reference/welch_reference.py times scipy.signal.welch on the same files.
#include "signal/SignalLibrary.h"
#include "signal/spectra/Fft.h"
#include "signal/spectra/Spectrum.h"
#include "signal/wav/WaveIn.h"
#include "signal_support.h"

#include <benchmark/benchmark.h>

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

// The transforms that the two loads make: per file and channel one FFT of the
// Auto block per half block of hop.
void BM_FftsAloneOfTheSameLoads(benchmark::State& st)
{
    const std::size_t block = autoWelchBlock(kRate);
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    const std::size_t segments = (frames - block) / (block / 2) + 1;
    const std::size_t transforms = 2 * kChannels * segments;
    const RealFft& fft = RealFft::ofSize(block);
    RealBuffer time(block);
    const std::vector<double> input = noise(block, 5);
    std::copy(input.begin(), input.end(), time.data());
    ComplexBuffer bins(fft.bins());
    for (auto _ : st) {
        for (std::size_t i = 0; i < transforms; ++i) {
            fft.forward(time, bins);
            benchmark::DoNotOptimize(bins.data());
        }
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
