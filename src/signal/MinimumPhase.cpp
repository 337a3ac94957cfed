#include "signal/MinimumPhase.h"

#include "signal/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace irr::signal {

namespace {

constexpr double kFloorBelowPeak = 1e-6;  // -120 dB
constexpr std::size_t kPadding = 8;
// Noise-like IRs (most cabinet recordings) have zeros so close to the unit
// circle that their cepstrum needs 32 to 64 times the IR's length before its
// aliasing stops bending the deep parts of the response; 128 is the last try.
constexpr std::size_t kMaxPadding = 128;
// Transforms stay below this (a few hundred MB of buffers at most); a signal
// that cannot be padded eight times within it is left as it is. IRs are 8,192.
constexpr std::size_t kLargestTransform = std::size_t{1} << 22;
constexpr std::size_t kLongestSignal = kLargestTransform / kPadding;
// The result must match the input's magnitude this closely (as a ratio, about
// 0.04 dB) wherever the input is within 60 dB of its peak.
constexpr double kMagnitudeTolerance = 1.0046;
constexpr double kCheckedRange = 1e-3;

std::size_t strongestIndex(std::span<const double> samples)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > std::abs(samples[best]))
            best = i;
    }
    return best;
}

// Whether `result` (zero-padded to the FFT's size) has `magnitude` within the
// tolerance on every bin that lies within the checked range of the peak.
bool keepsMagnitude(const RealFft& fft, std::span<const double> magnitude, std::span<const double> result)
{
    RealBuffer time(fft.size());
    std::copy(result.begin(), result.end(), time.data());
    ComplexBuffer spectrum(fft.bins());
    fft.forward(time, spectrum);
    const double peak = *std::max_element(magnitude.begin(), magnitude.end());
    for (std::size_t k = 0; k < fft.bins(); ++k) {
        if (magnitude[k] < peak * kCheckedRange)
            continue;
        const double ratio = std::abs(spectrum[k]) / magnitude[k];
        if (ratio > kMagnitudeTolerance || ratio * kMagnitudeTolerance < 1.0)
            return false;
    }
    return true;
}

}  // namespace

std::vector<double> minimumPhaseFromMagnitude(std::span<const double> magnitude, std::size_t n,
                                              std::size_t length)
{
    const RealFft& fft = RealFft::ofSize(n);
    const std::size_t bins = fft.bins();
    std::vector<double> result(length, 0.0);
    if (magnitude.size() < bins)
        return result;

    double peak = 0.0;
    for (std::size_t k = 0; k < bins; ++k)
        peak = std::max(peak, magnitude[k]);
    if (!(peak > 0.0) || !std::isfinite(peak))
        return result;
    const double floor = peak * kFloorBelowPeak;

    // Real cepstrum of the log magnitude (even, so a real inverse transform).
    ComplexBuffer spectrum(bins);
    for (std::size_t k = 0; k < bins; ++k)
        spectrum[k] = std::log(std::max(magnitude[k], floor));
    RealBuffer cepstrum(n);
    fft.inverse(spectrum, cepstrum);

    // Fold the anti-causal half onto the causal one: the cepstrum of the
    // minimum-phase signal with the same magnitude.
    const double scale = 1.0 / static_cast<double>(n);
    cepstrum[0] *= scale;
    for (std::size_t i = 1; i < n / 2; ++i)
        cepstrum[i] *= 2.0 * scale;
    cepstrum[n / 2] *= scale;
    for (std::size_t i = n / 2 + 1; i < n; ++i)
        cepstrum[i] = 0.0;

    fft.forward(cepstrum, spectrum);
    for (std::size_t k = 0; k < bins; ++k)
        spectrum[k] = std::exp(spectrum[k]);
    RealBuffer signal(n);
    fft.inverse(spectrum, signal);
    const std::size_t kept = std::min(length, n);
    for (std::size_t i = 0; i < kept; ++i)
        result[i] = signal[i] * scale;
    return result;
}

void makeMinimumPhase(std::span<double> samples)
{
    if (samples.empty())
        return;
    for (double& v : samples) {
        if (!std::isfinite(v))
            v = 0.0;
    }
    const std::size_t strongest = strongestIndex(samples);
    const double strongestValue = samples[strongest];
    if (strongestValue == 0.0)
        return;

    // The cepstrum of a long IR with zeros close to the unit circle decays
    // slowly, and on too short an FFT its aliased tail bends the magnitude of the
    // result where the response is low. How long is long enough depends on the
    // IR, so the result is checked against the input's magnitude on the FFT's own
    // grid and the transform lengthened until it holds.
    if (samples.size() > kLongestSignal)
        return;
    std::size_t n = std::max<std::size_t>(1024, nextPowerOfTwo(samples.size() * kPadding));
    const std::size_t limit = std::max(n, std::min(kLargestTransform, nextPowerOfTwo(samples.size() * kMaxPadding)));
    std::vector<double> result;
    for (;;) {
        const RealFft& fft = RealFft::ofSize(n);
        RealBuffer time(n);
        std::copy(samples.begin(), samples.end(), time.data());
        ComplexBuffer spectrum(fft.bins());
        fft.forward(time, spectrum);
        std::vector<double> magnitude(fft.bins());
        for (std::size_t k = 0; k < fft.bins(); ++k)
            magnitude[k] = std::abs(spectrum[k]);

        result = minimumPhaseFromMagnitude(magnitude, n, samples.size());
        if (n >= limit || keepsMagnitude(fft, magnitude, result))
            break;
        n *= 2;
    }
    // The magnitude does not carry the sign; keep the one the player hears as the
    // IR's polarity, that of its strongest sample.
    const double resultStrongest = result[strongestIndex(result)];
    const double sign = (resultStrongest < 0.0) == (strongestValue < 0.0) ? 1.0 : -1.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = sign * result[i];
}

}  // namespace irr::signal
