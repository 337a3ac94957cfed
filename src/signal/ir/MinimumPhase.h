// Minimum phase by the real cepstrum.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace irr::signal {

// The zero-padding of the upload's minimum phase: the cepstrum is taken on an
// FFT this many times the IR's length (8,192 taps -> 131,072 points).
inline constexpr std::size_t kMinimumPhasePadding = 16;

// The minimum-phase signal, `length` samples long, whose magnitude response is
// `magnitude` (linear, given on the n/2 + 1 bins of a real FFT of size n, n a
// power of two). Levels more than 120 dB below the peak are raised to that floor
// so that the logarithm stays finite. Double precision throughout.
std::vector<double> minimumPhaseFromMagnitude(std::span<const double> magnitude, std::size_t n,
                                              std::size_t length);

// Replaces `samples` by the minimum-phase signal of the same magnitude response,
// keeping the polarity of the strongest sample. The cepstrum is computed in
// single precision on an FFT kMinimumPhasePadding times the signal's length
// (at least 1,024 points). Its aliasing leaves the magnitude, smoothed over
// 1/24 octave, within 0.05 dB of the input's on IRs of 8,192 taps that decay
// (measured: under 0.002 dB on cabinet-like, mixed-phase and long-tail IRs,
// 0.02 to 0.05 dB on noise that fades only by about 18 dB over the IR). Noise
// that does not fade at all can stray to about 0.2 dB, and single bins further
// where the response lies far below its peak. Silence and non-finite values come back as zeros. A signal
// longer than 262,144 samples (32 times an IR) is left as it is.
void makeMinimumPhase(std::span<double> samples);

}  // namespace irr::signal
