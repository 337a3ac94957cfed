// Generated inputs for the signal benchmarks: WAV files in a folder of their
// own, the normalisation noise, and IRs shaped like cabinet recordings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace irr::signal::bench {

// The folder for generated files: $IRR_BENCH_SIGNAL_DIR when set (kept, so a
// reference script can read the same files), else a fresh temp folder that is
// removed at exit.
const std::filesystem::path& workFolder();

// Uniform noise in [-1, 1) from splitmix64.
std::vector<double> noise(std::size_t count, std::uint64_t seed);

// The 48,000-value normalisation buffer of an upload (44,100 noise values, then
// zeros), generated as the build generates it.
std::vector<double> nDataBuffer();

// Noise under an exponential decay with a direct peak at sample 3.
std::vector<double> cabinetIr(std::size_t length, double decaySamples, std::uint64_t seed);

// Writes interleaved samples with libsndfile; `bits` 24 (PCM) or 32 (float).
void writeWave(const std::filesystem::path& file, const std::vector<double>& interleaved, int channels,
               int rate, int bits);

// A stereo 24-bit recording, `seconds` long at `rate`: coloured noise with a few
// tones, different in each channel. Written once per run (kept if present and
// of the right size in a kept folder).
std::filesystem::path recording(const char* name, double seconds, int rate, std::uint64_t seed);

// The IR upload chain as the USB task runs it, from the file to the slot image
// (its buffers made per upload, as the job makes them). False when the file is
// not read.
bool uploadChain(const std::filesystem::path& file, std::span<const double> nData);

}  // namespace irr::signal::bench
