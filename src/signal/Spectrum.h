// Amplitude spectra of WAV files, one per channel.
//
// A file no longer than the analysis block gives its exact transfer function
// (the unwindowed FFT of the whole file, zero-padded to the block: a unit
// impulse reads 0 dB). A longer recording gives a Welch average streamed over
// the file (Hann window, 50% overlap, power averaged), scaled so that a
// full-scale sine on a bin reads 0 dB. The 0 Hz bin is left out and levels are
// floored, so every point can be drawn on a logarithmic frequency axis.
#pragma once

#include <cstddef>
#include <optional>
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
    bool exact = false;                        // transfer function, not Welch
    std::vector<double> frequencies;           // Hz, bins 1 .. blockSize/2
    std::vector<std::vector<double>> levels;  // dB, one vector per channel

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
// read that yields non-finite values or an item outside 0..12.
std::optional<Spectrum> analyseWave(WaveReader& reader, int blockSizeItem);

}  // namespace irr::signal
