/*
 * Makes repeatable input for the signal benchmarks and runs the upload steps they time. Seeded
 * noise is the raw material for the buffers, the impulse responses and the stereo recordings, so
 * equal arguments give equal samples. Recordings land in one work folder per process, which is
 * either a temporary one or a kept one that lets later runs reuse them. The upload chain takes a
 * WAV file through the library's steps to a slot image and reports only whether the file could be
 * read.
 */
#include "signal_support.h"

#include "signal/SignalLibrary.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace irr::signal::bench {

namespace {

// Advances the caller's state by an odd constant and returns a scrambled copy, so any seed works,
// zero included, and the state passes through all 2^64 values before repeating.
std::uint64_t splitmix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and maps them to [-1, 1): a shifted
// value of 2^52 becomes 0.5 and then 0.0.
double unitNoise(std::uint64_t& state)
{
    return 2.0 * (static_cast<double>(splitmix64(state) >> 11) * 0x1.0p-53) - 1.0;
}

struct Folder {
    std::filesystem::path path;
    bool kept = false;
    Folder()
    {
        // An empty variable counts as unset; a folder given here survives the process.
        if (const char* given = std::getenv("IRR_BENCH_SIGNAL_DIR"); given != nullptr && *given != '\0') {
            path = given;
            kept = true;
            std::filesystem::create_directories(path);
            return;
        }
        std::random_device device;
        path = std::filesystem::temp_directory_path() / ("irr-bench-signal-" + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~Folder()
    {
        if (!kept) {
            // The error_code overload keeps a failed removal from throwing out of the destructor,
            // which would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

}  // namespace

const std::filesystem::path& workFolder()
{
    static Folder folder;
    return folder.path;
}

std::vector<double> noise(std::size_t count, std::uint64_t seed)
{
    std::vector<double> out(count);
    std::uint64_t state = seed;
    for (double& v : out)
        v = unitNoise(state);
    return out;
}

std::vector<double> nDataBuffer()
{
    // The last 3,900 values stay zero, since noise fills only the first 44,100.
    std::vector<double> buffer(48000, 0.0);
    std::uint64_t state = 0x4E44415441u;
    for (std::size_t i = 0; i < 44100; ++i)
        buffer[i] = unitNoise(state);
    return buffer;
}

std::vector<double> cabinetIr(std::size_t length, double decaySamples, std::uint64_t seed)
{
    std::vector<double> ir = noise(length, seed);
    for (std::size_t i = 0; i < length; ++i)
        ir[i] *= 0.3 * std::exp(-static_cast<double>(i) / decaySamples);
    // A unit peak on top of a tail that starts at 0.3 at most; responses of three samples or fewer
    // go without it.
    if (length > 3)
        ir[3] += 1.0;
    return ir;
}

void writeWave(const std::filesystem::path& file, const std::vector<double>& interleaved, int channels, int rate,
               int bits)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    // Any depth other than 24 is written as float.
    info.format = SF_FORMAT_WAV | (bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr)
        throw std::runtime_error("cannot write " + file.string());
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
    const sf_count_t written = sf_writef_double(out, interleaved.data(), frames);
    sf_close(out);
    if (written != frames)
        throw std::runtime_error("short write to " + file.string());
}

std::filesystem::path recording(const char* name, double seconds, int rate, std::uint64_t seed)
{
    const std::filesystem::path file = workFolder() / name;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::error_code error;
    const auto expectedBytes = static_cast<std::uintmax_t>(frames) * 2 * 3;
    // On a missing file file_size returns the largest value, so the error test is what rejects it.
    // A finished file exceeds its audio bytes by the header: 30 s at 48 kHz needs more than
    // 8,640,000. Seed and rate are not compared, so in a kept folder different content needs a
    // different name.
    if (std::filesystem::file_size(file, error) > expectedBytes && !error)
        return file;
    std::vector<double> interleaved(frames * 2);
    std::uint64_t state = seed;
    double lowL = 0.0;
    double lowR = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Pink-ish: white noise plus a one-pole low-passed share, and tones.
        lowL = 0.995 * lowL + 0.05 * unitNoise(state);
        lowR = 0.995 * lowR + 0.05 * unitNoise(state);
        const double toneL = 0.2 * std::sin(2.0 * std::numbers::pi * 110.0 * t) +
                             0.05 * std::sin(2.0 * std::numbers::pi * 2500.0 * t);
        const double toneR = 0.2 * std::sin(2.0 * std::numbers::pi * 82.4 * t) +
                             0.05 * std::sin(2.0 * std::numbers::pi * 3300.0 * t);
        interleaved[2 * i] = 0.25 * (0.3 * unitNoise(state) + lowL + toneL);
        interleaved[2 * i + 1] = 0.25 * (0.3 * unitNoise(state) + lowR + toneR);
    }
    writeWave(file, interleaved, 2, rate, 24);
    return file;
}

bool uploadChain(const std::filesystem::path& file, std::span<const double> nData)
{
    std::vector<double> raw(kRawBufferLength, 0.0);
    // A view into raw, not a copy: what the steps below write through it is what xRawToSlotFloat
    // reads, with zeros in the rest of raw.
    const std::span<double> ir(raw.data(), kIrSampleCount);
    if (!xGetSamplesFromWaveMono(file, ir))
        return false;
    xMPT(ir);
    xNormalize(ir, nData, kUploadLevelDb);
    std::vector<double> slot(kSlotValueCapacity, 0.0);
    std::vector<std::uint8_t> image(kSlotImageBytes, 0);
    xRawToSlotFloat(raw, slot);
    xSlotFloatToSlotBin(std::span<const double>(slot).first(kSlotSampleCount), std::span(image).first(kSlotAudioBytes));
    image[kSlotMarkerOffset] = kSlotMarker;
    return true;
}

}  // namespace irr::signal::bench
