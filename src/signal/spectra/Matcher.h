// The tone matcher's state: spectrum I, spectrum II and the result, with the
// IR behind the result. One object is shared by the whole program (see
// SignalLibrary.h); every member is safe to call from any thread. Work that
// takes long (reading a file, designing an IR) runs outside the lock, so a
// reader of the spectra never waits for a load.
#pragma once

#include "signal/spectra/Spectrum.h"
#include "signal/wav/WaveOut.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace irr::signal {

inline constexpr int kSpectrumI = 0;
inline constexpr int kSpectrumII = 1;
inline constexpr int kSpectrumResult = 4;

class ToneMatcher {
public:
    // Empties all three spectra.
    void reset();

    // Loads a WAV into spectrum 0 or 1 with a block-size item (0 "Auto",
    // 1..12 = 1024..2097152). Returns the file's channel count; on failure the
    // spectrum is emptied and 0 returned. A load stopped through `stop` returns
    // 0 and leaves the spectrum as it was.
    int load(const std::filesystem::path& file, int index, int blockSizeItem, std::stop_token stop = {});
    // The same from bytes in memory.
    int loadMemory(std::span<const std::uint8_t> bytes, int index, int blockSizeItem);

    // Points of spectrum 0, 1 or 4; 0 when empty or for any other index.
    int length(int index) const;
    // 0 empties the spectrum; a smaller positive length keeps its first points.
    void setLength(int index, int length);
    // Channels of a spectrum (0 when empty).
    int channels(int index) const;

    // Copies the levels (dB) and frequencies (Hz) of one channel, as many points
    // as both spans hold. Levels more than `rangeDb` below the channel's peak
    // read as that floor (so a near-silent band does not stretch the chart's
    // axis); rangeDb <= 0 copies them as they are. Returns the points copied, 0
    // for an empty spectrum or a channel it does not have.
    int levelsAndFrequencies(int index, std::span<double> levels, std::span<double> frequencies, int channel,
                             double rangeDb) const;

    // direction 0: the IR that makes I sound like II; 1: II like I. False (result
    // unchanged) when a spectrum is missing.
    bool match(int direction);
    // direction 0: I followed by II; 1: II followed by I (the same curve).
    bool convolve(int direction);

    // The result IR at 48 kHz (empty when there is no result).
    std::vector<double> resultIr() const;

    // Writes the result IR as a mono 48 kHz WAV: `length` samples (1..65536;
    // zero-padded past the IR), 32-bit float or 24-bit PCM (clipped), peak at
    // 0 dB when `normalise`, else at the matched level.
    bool saveResult(const std::filesystem::path& file, int length, int bits, bool normalise) const;
    // Writes the result as a multirate pack (see MultiratePack.h), peak at 0 dB.
    bool saveResultPack(const std::filesystem::path& file, std::vector<KeptAside>* keptAside = nullptr) const;

private:
    using SpectrumPtr = std::shared_ptr<const Spectrum>;
    SpectrumPtr spectrum(int index) const;
    int store(int index, std::optional<Spectrum> spectrum);
    bool makeResult(std::vector<double> ir);
    // The result from a curve of both spectra, taken in the direction's order.
    using PairCurve = std::vector<double> (*)(const Spectrum& first, const Spectrum& second);
    bool makeResultFromPair(int direction, PairCurve curve);
    SpectrumPtr* slot(int index);
    std::shared_ptr<const std::vector<double>> ir() const;

    mutable std::mutex mutex_;
    SpectrumPtr first_;
    SpectrumPtr second_;
    SpectrumPtr result_;
    std::shared_ptr<const std::vector<double>> resultIr_;
};

}  // namespace irr::signal
