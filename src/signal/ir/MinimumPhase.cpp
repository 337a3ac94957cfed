#include "signal/ir/MinimumPhase.h"

#include "signal/dsp/Fft.h"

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
// The check of a result: bands of 1/24 octave from 20 Hz (at 48 kHz) up, within
// 60 dB of the loudest band, each within 0.03 dB of the input's (which leaves
// room under the 0.05 dB promised on any finer grid).
constexpr double kCheckedBandOctaves = 1.0 / 24.0;
constexpr double kLowestCheckedFrequency = 1.0 / 2400.0;
constexpr double kCheckedRangeDb = 60.0;
constexpr double kBandToleranceDb = 0.03;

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

std::size_t transformSize(std::size_t length, std::size_t padding)
{
    return std::max<std::size_t>(1024, nextPowerOfTwo(length * padding));
}

// Power of the response in bands of 1/24 octave, from 1/2400 of the sample rate
// (20 Hz at 48 kHz) up to its Nyquist frequency, the way a player's ear and the
// tone matcher's chart smooth it.
using BandPowers = std::vector<double>;

BandPowers bandPowersOf(const ComplexBufferF& spectrum)
{
    const std::size_t bins = spectrum.size();
    const double binsPerRate = static_cast<double>(bins - 1) * 2.0;
    const double step = std::pow(2.0, kCheckedBandOctaves);
    BandPowers powers;
    for (double low = kLowestCheckedFrequency; low < 0.5; low *= step) {
        const auto first = static_cast<std::size_t>(std::ceil(low * binsPerRate));
        const auto last = std::min(bins - 1, static_cast<std::size_t>(std::floor(low * step * binsPerRate)));
        double power = 0.0;
        for (std::size_t k = first; k <= last; ++k)
            power += static_cast<double>(std::norm(spectrum[k]));
        powers.push_back(power);
    }
    return powers;
}

// Whether every band within kCheckedRangeDb of the loudest one kept its power
// within kBandToleranceDb.
bool keepsBandPowers(const BandPowers& wanted, const BandPowers& got)
{
    const double loudest = *std::max_element(wanted.begin(), wanted.end());
    const double lowest = loudest * std::pow(10.0, -kCheckedRangeDb / 10.0);
    const double tolerance = std::pow(10.0, kBandToleranceDb / 10.0);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!(wanted[i] > 0.0) || wanted[i] < lowest)
            continue;
        const double ratio = got[i] / wanted[i];
        if (!(ratio <= tolerance && ratio * tolerance >= 1.0))
            return false;
    }
    return true;
}

// One minimum-phase pass on an FFT of size n, in single precision: its rounding
// (about 1e-7 of the peak) lies far below the cepstrum's own aliasing, and it
// halves the time. `result` gets the first result.size() samples.
void minimumPhasePass(std::span<const double> samples, std::size_t n, std::vector<float>& result,
                      BandPowers* inputBands = nullptr)
{
    const RealFftF& fft = RealFftF::ofSize(n);
    RealBufferF time(n);
    std::copy(samples.begin(), samples.end(), time.data());
    ComplexBufferF spectrum(fft.bins());
    fft.forward(time, spectrum);
    if (inputBands != nullptr)
        *inputBands = bandPowersOf(spectrum);
    // Squared magnitudes throughout: log |X| = log(|X|^2) / 2, with no square root.
    float peakPower = 0.0F;
    for (std::size_t k = 0; k < fft.bins(); ++k)
        peakPower = std::max(peakPower, std::norm(spectrum[k]));
    const float floorPower = peakPower * static_cast<float>(kFloorBelowPeak * kFloorBelowPeak);
    for (std::size_t k = 0; k < fft.bins(); ++k)
        spectrum[k] = 0.5F * std::log(std::max(std::norm(spectrum[k]), floorPower));

    RealBufferF cepstrum(n);
    minimumPhaseFromLogMagnitude(fft, spectrum, cepstrum, time);
    std::copy_n(time.data(), result.size(), result.begin());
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

    // Most IRs decay, and their cepstrum fits the first transform; the check
    // costs one transform of that size. IRs whose response has zeros close to
    // the unit circle (a DC offset over the whole IR, noise that hardly fades)
    // have a cepstrum too long for it, whose aliasing bends the response by
    // tenths of a dB up to several dB; they take longer transforms until the
    // check holds.
    const std::size_t checkSize = transformSize(samples.size(), kMinimumPhasePadding);
    const std::size_t largest =
        std::max(checkSize, std::min(kLargestTransform, nextPowerOfTwo(samples.size() * kMaxMinimumPhasePadding)));
    const RealFftF& checkFft = RealFftF::ofSize(checkSize);
    RealBufferF time(checkSize);
    ComplexBufferF spectrum(checkFft.bins());

    // The first pass is on the check's own grid and gives the input's bands.
    BandPowers wanted;
    std::vector<float> result(samples.size());
    for (std::size_t n = checkSize;; n *= 2) {
        minimumPhasePass(samples, n, result, n == checkSize ? &wanted : nullptr);
        if (n >= largest)
            break;
        time.fillZero();
        std::copy(result.begin(), result.end(), time.data());
        checkFft.forward(time, spectrum);
        if (keepsBandPowers(wanted, bandPowersOf(spectrum)))
            break;
    }

    // The magnitude does not carry the sign; keep the one the player hears as the
    // IR's polarity, that of its strongest sample.
    std::size_t resultStrongest = 0;
    for (std::size_t i = 1; i < result.size(); ++i) {
        if (std::abs(result[i]) > std::abs(result[resultStrongest]))
            resultStrongest = i;
    }
    const double sign = (result[resultStrongest] < 0.0F) == (strongestValue < 0.0) ? 1.0 : -1.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = sign * static_cast<double>(result[i]);
}

}  // namespace irr::signal
