// Turning spectra into IRs: a common frequency grid, smoothing, and the
// minimum-phase IR of a magnitude curve, with the spectrum that IR really has.
#pragma once

#include "signal/spectra/Spectrum.h"

#include <cstddef>
#include <span>
#include <vector>

namespace irr::signal {

inline constexpr double kIrRate = 48000.0;
inline constexpr std::size_t kIrLength = 8192;
// The curves are designed on the bins of an FFT this long at 48 kHz (0.73 Hz
// apart), eight times the IR, so the cepstrum of the result does not alias.
inline constexpr std::size_t kDesignSize = 65536;
inline constexpr std::size_t kDesignBins = kDesignSize / 2 + 1;
// The result spectrum is the IR's FFT at this size.
inline constexpr std::size_t kResultBlock = 16384;

// The power of a spectrum (mean over its channels) on the design grid: averaged
// over each grid bin where the spectrum is finer than the grid, interpolated
// linearly where it is coarser, held flat below its first point and above its
// last.
std::vector<double> powerOnDesignGrid(const Spectrum& spectrum);

// Fractional-octave smoothing of a power curve on the design grid (each bin the
// mean power over [f / 2^(w/2), f * 2^(w/2)], w = 1 / bandsPerOctave).
std::vector<double> smoothOnDesignGrid(std::span<const double> power, double bandsPerOctave);

// The minimum-phase IR (kIrLength samples at 48 kHz) of a magnitude curve on
// the design grid (linear gain per bin), its last samples faded out so that the
// cut leaves no step.
std::vector<double> irFromDesignMagnitude(std::span<const double> magnitude);

// What an IR at 48 kHz really does: the FFT of the IR, zero-padded to
// kResultBlock, as a one-channel exact spectrum whose levels are the IR's gain
// in dB (0 dB = unity), not a density like the files' spectra.
Spectrum spectrumOfIr(std::span<const double> ir);

}  // namespace irr::signal
