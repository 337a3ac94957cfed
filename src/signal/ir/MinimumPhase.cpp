#include "signal/ir/MinimumPhase.h"

#include "signal/spectra/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace irr::signal {

namespace {

constexpr double kFloorBelowPeak = 1e-6;  // -120 dB
// Transforms stay below this; a signal that cannot be padded within it is left
// as it is. IRs are 8,192 samples.
constexpr std::size_t kLargestTransform = std::size_t{1} << 22;
constexpr std::size_t kLongestSignal = kLargestTransform / kMinimumPhasePadding;

std::size_t strongestIndex(std::span<const double> samples)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > std::abs(samples[best]))
            best = i;
    }
    return best;
}

// From the log magnitude in `spectrum` (real parts, n/2 + 1 bins) to the
// minimum-phase signal in `signal`, scaled to 1/n of FFTW's output already.
// `spectrum` and `cepstrum` are work space.
template <typename Real>
void minimumPhaseFromLogMagnitude(const BasicRealFft<Real>& fft, FftArray<std::complex<Real>>& spectrum,
                                  FftArray<Real>& cepstrum, FftArray<Real>& signal)
{
    const std::size_t n = fft.size();
    const std::size_t bins = fft.bins();
    // Real cepstrum of the log magnitude (even, so a real inverse transform).
    fft.inverse(spectrum, cepstrum);

    // Fold the anti-causal half onto the causal one: the cepstrum of the
    // minimum-phase signal with the same magnitude.
    const Real scale = Real(1) / static_cast<Real>(n);
    cepstrum[0] *= scale;
    for (std::size_t i = 1; i < n / 2; ++i)
        cepstrum[i] *= 2 * scale;
    cepstrum[n / 2] *= scale;
    std::fill(cepstrum.data() + n / 2 + 1, cepstrum.data() + n, Real(0));

    fft.forward(cepstrum, spectrum);
    // exp of each bin written out: std::exp of a complex goes through cexp,
    // which checks for infinities and NaNs first and costs several times more.
    for (std::size_t k = 0; k < bins; ++k) {
        const Real magnitude = std::exp(spectrum[k].real());
        const Real phase = spectrum[k].imag();
        spectrum[k] = {magnitude * std::cos(phase), magnitude * std::sin(phase)};
    }
    fft.inverse(spectrum, signal);
    for (std::size_t i = 0; i < n; ++i)
        signal[i] *= scale;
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

    ComplexBuffer spectrum(bins);
    for (std::size_t k = 0; k < bins; ++k)
        spectrum[k] = std::log(std::max(magnitude[k], floor));
    RealBuffer cepstrum(n);
    RealBuffer signal(n);
    minimumPhaseFromLogMagnitude(fft, spectrum, cepstrum, signal);
    std::copy_n(signal.data(), std::min(length, n), result.begin());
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
    if (strongestValue == 0.0 || samples.size() > kLongestSignal)
        return;

    // Single precision: its rounding (about 1e-7 of the peak) lies far below the
    // cepstrum's own aliasing at this padding, and it halves the time.
    const std::size_t n = std::max<std::size_t>(1024, nextPowerOfTwo(samples.size() * kMinimumPhasePadding));
    const RealFftF& fft = RealFftF::ofSize(n);
    RealBufferF time(n);
    std::copy(samples.begin(), samples.end(), time.data());
    ComplexBufferF spectrum(fft.bins());
    fft.forward(time, spectrum);
    // Squared magnitudes throughout: log |X| = log(|X|^2) / 2, with no square root.
    float peakPower = 0.0F;
    for (std::size_t k = 0; k < fft.bins(); ++k)
        peakPower = std::max(peakPower, std::norm(spectrum[k]));
    const float floorPower = peakPower * static_cast<float>(kFloorBelowPeak * kFloorBelowPeak);
    for (std::size_t k = 0; k < fft.bins(); ++k)
        spectrum[k] = 0.5F * std::log(std::max(std::norm(spectrum[k]), floorPower));

    RealBufferF cepstrum(n);
    minimumPhaseFromLogMagnitude(fft, spectrum, cepstrum, time);

    // The magnitude does not carry the sign; keep the one the player hears as the
    // IR's polarity, that of its strongest sample.
    std::size_t resultStrongest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (std::abs(time[i]) > std::abs(time[resultStrongest]))
            resultStrongest = i;
    }
    const double sign = (time[resultStrongest] < 0.0F) == (strongestValue < 0.0) ? 1.0 : -1.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = sign * static_cast<double>(time[i]);
}

}  // namespace irr::signal
