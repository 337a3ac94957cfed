// Reading WAV files through libsndfile, from a path or from bytes in memory.
//
// Only the WAV family (WAV, WAVEX, RF64, W64; anything else is refused by its
// first bytes, before libsndfile parses it) with PCM 8/16/24/32-bit or float
// samples, 1 to 16 channels and 4 kHz to 768 kHz is accepted. Nothing is ever
// sized from the header's claimed length: data is read in fixed chunks until the
// file really ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace irr::signal {

inline constexpr int kMaxWaveChannels = 16;
inline constexpr int kMinWaveRate = 4000;
inline constexpr int kMaxWaveRate = 768000;
// A float sample beyond this (240 dB over full scale) is no sound but a broken
// or hostile file; such values would overflow the channel sums, the resampler
// and the spectra, so they count as non-finite.
inline constexpr double kMaxSampleMagnitude = 1e12;

class WaveReader {
public:
    // A reader, or nullptr when the file is missing, not a regular file, not a
    // WAV we accept or not readable.
    static std::unique_ptr<WaveReader> open(const std::filesystem::path& file);
    // The same over bytes that must outlive the reader.
    static std::unique_ptr<WaveReader> openMemory(std::span<const std::uint8_t> bytes);

    ~WaveReader();
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }

    // Reads up to interleaved.size() / channels() frames, interleaved, scaled to
    // [-1, 1) for PCM. Returns the frames read; 0 at the end of the data or on a
    // read error. Sets nonFinite() when a NaN, an infinity or a value beyond
    // kMaxSampleMagnitude was read.
    std::size_t readFrames(std::span<double> interleaved);
    bool nonFinite() const { return nonFinite_; }

    struct Impl;

private:
    explicit WaveReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int channels_ = 0;
    int rate_ = 0;
    bool nonFinite_ = false;
};

// Reads the file as one channel (the mean of all channels) at `rate`, into all
// of `samples`: resampled at very high quality when the file's rate differs,
// then cut or zero-padded to samples.size(). A resampled file keeps the whole
// of its resampled response: it starts resamplerLead() samples late (Resample.h), behind the
// filter's ringing before its first sample (minimum phase realigns an IR). False
// (and `samples` zeroed) for a missing, unreadable, empty or non-finite file.
// The mean square of the samples read, over all channels, and of their mix to
// one channel. Channels that cancel out (one the other in opposite polarity)
// leave a mix far below them.
struct MixLevels {
    double channels = 0.0;
    double mix = 0.0;
};

bool readMonoAt(WaveReader& reader, std::span<double> samples, int rate, MixLevels* levels = nullptr);

}  // namespace irr::signal
