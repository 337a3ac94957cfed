// Minimum phase by the real cepstrum.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace irr::signal {

// The zero-padding of the upload's minimum phase: the cepstrum is taken on an
// FFT this many times the IR's length (8,192 taps -> 131,072 points) ...
inline constexpr std::size_t kMinimumPhasePadding = 16;
// ... and, for IRs whose result misses the check below, on FFTs twice as long
// each time, up to this many times the IR's length (or 4,194,304 points).
inline constexpr std::size_t kMaxMinimumPhasePadding = 512;

// The minimum-phase signal, `length` samples long, whose magnitude response is
// `magnitude` (linear, given on the n/2 + 1 bins of a real FFT of size n, n a
// power of two). Levels more than 120 dB below the peak are raised to that floor
// so that the logarithm stays finite. Double precision throughout.
std::vector<double> minimumPhaseFromMagnitude(std::span<const double> magnitude, std::size_t n,
                                              std::size_t length);

// Replaces `samples` by the minimum-phase signal of the same magnitude response,
// keeping the polarity of the strongest sample. The cepstrum is computed in
// single precision on an FFT kMinimumPhasePadding times the signal's length (at
// least 1,024 points), and the result is checked: its power in bands of 1/24
// octave (from 1/2400 of the sample rate up, within 60 dB of the loudest band)
// must lie within 0.03 dB of the input's. Where it misses (the cepstrum's
// aliasing on responses with zeros close to the unit circle: a DC offset over
// the IR, noise that hardly fades), the pass is repeated on FFTs twice as long
// until the check holds or kMaxMinimumPhasePadding is reached; a signal that
// still stands off zero at its end (a DC offset under it) all but always
// misses at the first size and starts at twice it. Measured on IRs
// of 8,192 taps, over 1/24 octave: cabinet-like, mixed-phase and long-tail IRs,
// noise fading by 18 dB, DC offsets of 0.001 and 0.02, all within 0.05 dB.
// Silence and non-finite values come back as zeros. A signal longer than
// 262,144 samples (32 times an IR) is left as it is.
void makeMinimumPhase(std::span<double> samples);

// Plans the transforms of makeMinimumPhase's first passes on signals `length`
// samples long (kMinimumPhasePadding times and twice that), so that the first
// IR to need them does not wait for the planner.
void prepareMinimumPhase(std::size_t length);

}  // namespace irr::signal
