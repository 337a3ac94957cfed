// Minimum phase by the real cepstrum.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace irr::signal {

// The minimum-phase signal, `length` samples long, whose magnitude response is
// `magnitude` (linear, given on the n/2 + 1 bins of a real FFT of size n, n a
// power of two). Levels more than 120 dB below the peak are raised to that floor
// so that the logarithm stays finite.
std::vector<double> minimumPhaseFromMagnitude(std::span<const double> magnitude, std::size_t n,
                                              std::size_t length);

// Replaces `samples` by the minimum-phase signal of the same magnitude response
// (computed on a zero-padded FFT 8 to 128 times longer, lengthened until
// the result keeps the magnitude within about 0.04 dB wherever the input is
// within 60 dB of its peak), keeping the polarity of the strongest sample.
// Silence and non-finite values come back as zeros. A signal longer than
// 524,288 samples (64 times an IR) is left as it is.
void makeMinimumPhase(std::span<double> samples);

}  // namespace irr::signal
