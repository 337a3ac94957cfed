// Spectra of WAV files, one per channel.
//
// Every file spectrum holds one-sided power per Hz re full scale (dB re 1/Hz),
// the convention of scipy.signal.welch's "density" scaling, whatever the block
// size, sample rate or length: the same noise reads the same level in all of
// them, and a tone's power is the sum of its points' densities times the bin
// width. (The height of a pure tone's single peak bin grows with the
// resolution, as in any density.)
//
// A file no longer than the analysis block gives its periodogram (the
// unwindowed FFT of the whole file, zero-padded to the block, over the file's
// own frame count). A longer recording gives a Welch average streamed over the
// file (Hann window, 50% overlap, power averaged). The 0 Hz bin is left out and
// levels are floored, so every point can be drawn on a logarithmic frequency
// axis.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <vector>

namespace irr::signal {

class WaveReader;

inline constexpr double kSpectrumFloorDb = -200.0;
inline constexpr int kBlockSizeItems = 13;  // 0 "Auto", 1..12 = 1024 .. 2097152
// With "Auto", files up to this many frames count as impulse responses.
inline constexpr std::size_t kAutoExactLimit = 131072;

struct Spectrum {
    double rate = 0.0;
    std::size_t blockSize = 0;
    bool exact = false;                        // periodogram of the whole file, not Welch
    // Power per Hz times this gives the squared magnitude of the file's own
    // FFT: the transfer function of a short file (an IR), the sine-calibrated
    // level of a Welch average. 1 for a spectrum that holds a gain already.
    double transferScale = 1.0;
    std::vector<double> frequencies;           // Hz, bins 1 .. blockSize/2
    std::vector<std::vector<double>> levels;  // dB (see above), one vector per channel

    std::size_t points() const { return frequencies.size(); }
    int channels() const { return static_cast<int>(levels.size()); }
};

// The block size of an item of the block-size list (1..12), 0 for "Auto" and
// for items outside the list.
std::size_t blockSizeOfItem(int item);

// The block that "Auto" uses for a long recording at this rate: the power of two
// nearest above rate / 3, a resolution of about 3 Hz.
std::size_t autoWelchBlock(double rate);

// Reads the whole file and makes its spectrum; nothing for an empty file, a
// read that yields non-finite values, an item outside 0..12, or when `stop` is
// asked to stop (checked between chunks of the file, so a long recording gives
// up within milliseconds).
std::optional<Spectrum> analyseWave(WaveReader& reader, int blockSizeItem, std::stop_token stop = {});

}  // namespace irr::signal
