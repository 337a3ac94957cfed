// Any bytes as a WAV: the reader and the spectrum loader must refuse or read
// them without a crash, a hang, an allocation sized by the header, or a
// non-finite sample or level let through.
#include "signal/spectra/Spectrum.h"
#include "signal/wav/WaveIn.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr std::size_t kIrSamples = 8192;

void readAsIr(std::span<const std::uint8_t> bytes, int rate)
{
    auto reader = irr::signal::WaveReader::openMemory(bytes);
    if (!reader)
        return;
    std::vector<double> samples(kIrSamples, 1.0);
    const bool ok = irr::signal::readMonoAt(*reader, samples, rate);
    for (double v : samples) {
        // A failed read leaves zeros; a good one finite values.
        if (!std::isfinite(v) || (!ok && v != 0.0))
            std::abort();
    }
}

// The whole data in chunks of an awkward size, as the spectrum loader reads it.
void readToTheEnd(std::span<const std::uint8_t> bytes)
{
    auto reader = irr::signal::WaveReader::openMemory(bytes);
    if (!reader)
        return;
    if (reader->channels() < 1 || reader->channels() > irr::signal::kMaxWaveChannels)
        std::abort();
    std::vector<double> chunk(static_cast<std::size_t>(reader->channels()) * 1021);
    while (reader->readFrames(chunk) != 0) {
    }
}

// The chart's loader: the smallest block (Welch past 1,024 frames) and "Auto".
void loadAsSpectrum(std::span<const std::uint8_t> bytes, int blockItem)
{
    auto reader = irr::signal::WaveReader::openMemory(bytes);
    if (!reader)
        return;
    const auto spectrum = irr::signal::analyseWave(*reader, blockItem);
    if (!spectrum)
        return;
    for (const auto& levels : spectrum->levels) {
        for (double level : levels) {
            if (!std::isfinite(level))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    readAsIr(bytes, 48000);
    // Another target rate takes the resampler down its other paths.
    if (size > 0 && (data[0] & 1) != 0)
        readAsIr(bytes, 44100);
    readToTheEnd(bytes);
    loadAsSpectrum(bytes, (size > 1 && (data[1] & 1) != 0) ? 0 : 1);
    return 0;
}
