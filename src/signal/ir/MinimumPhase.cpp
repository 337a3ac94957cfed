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
        // The inverse transform's 1/n goes in here, not over all n samples.
        const Real magnitude = std::exp(spectrum[k].real()) * scale;
        const Real phase = spectrum[k].imag();
        spectrum[k] = {magnitude * std::cos(phase), magnitude * std::sin(phase)};
    }
    fft.inverse(spectrum, signal);
}

std::size_t transformSize(std::size_t length, std::size_t padding)
{
    return std::max<std::size_t>(1024, nextPowerOfTwo(length * padding));
}

// Power of the response in bands of 1/24 octave, from 1/2400 of the sample rate
// (20 Hz at 48 kHz) up to its Nyquist frequency, the way a player's ear and the
// tone matcher's chart smooth it.
using BandPowers = std::vector<double>;

// `bins` bins of a transform, read every `stride`-th bin of `spectrum` (the
// same frequencies on a transform `stride` times as long).
BandPowers bandPowersOf(const ComplexBufferF& spectrum, std::size_t bins, std::size_t stride = 1)
{
    const double binsPerRate = static_cast<double>(bins - 1) * 2.0;
    const double step = std::pow(2.0, kCheckedBandOctaves);
    BandPowers powers;
    for (double low = kLowestCheckedFrequency; low < 0.5; low *= step) {
        const auto first = static_cast<std::size_t>(std::ceil(low * binsPerRate));
        const auto last = std::min(bins - 1, static_cast<std::size_t>(std::floor(low * step * binsPerRate)));
        double power = 0.0;
        for (std::size_t k = first; k <= last; ++k)
            power += static_cast<double>(std::norm(spectrum[k * stride]));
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

// Work space of the passes and the check. Allocating and zeroing fresh arrays
// of these sizes costs as much as a transform (the pages are faulted in each
// time), so each thread keeps its own up to kLongestKeptTransform points and
// reuses them from one IR to the next.
struct WorkSpace {
    RealBufferF time;
    RealBufferF cepstrum;
    ComplexBufferF spectrum;

    void reserve(std::size_t n)
    {
        if (time.size() >= n)
            return;
        time = RealBufferF(n);
        cepstrum = RealBufferF(n);
        spectrum = ComplexBufferF(n / 2 + 1);
    }
};

constexpr std::size_t kLongestKeptTransform = std::size_t{1} << 18;

// One minimum-phase pass on an FFT of size n, in single precision: its rounding
// (about 1e-7 of the peak) lies far below the cepstrum's own aliasing, and it
// halves the time. `result` gets the first result.size() samples. With
// `inputBands`, the input's bands on the grid of a transform `checkSize` long
// (every n / checkSize-th bin of this one).
void minimumPhasePass(std::span<const double> samples, std::size_t n, std::vector<float>& result,
                      WorkSpace& work, std::size_t checkSize, BandPowers* inputBands)
{
    const RealFftF& fft = RealFftF::ofSize(n);
    RealBufferF& time = work.time;
    ComplexBufferF& spectrum = work.spectrum;
    std::copy(samples.begin(), samples.end(), time.data());
    std::fill(time.data() + samples.size(), time.data() + n, 0.0F);
    fft.forward(time, spectrum);
    if (inputBands != nullptr)
        *inputBands = bandPowersOf(spectrum, checkSize / 2 + 1, n / checkSize);
    // Squared magnitudes throughout: log |X| = log(|X|^2) / 2, with no square root.
    float peakPower = 0.0F;
    for (std::size_t k = 0; k < fft.bins(); ++k)
        peakPower = std::max(peakPower, std::norm(spectrum[k]));
    const float floorPower = peakPower * static_cast<float>(kFloorBelowPeak * kFloorBelowPeak);
    for (std::size_t k = 0; k < fft.bins(); ++k)
        spectrum[k] = 0.5F * std::log(std::max(std::norm(spectrum[k]), floorPower));

    minimumPhaseFromLogMagnitude(fft, spectrum, work.cepstrum, time);
    std::copy_n(time.data(), result.size(), result.begin());
}

// Whether the signal ends on a step: the mean of its last sixteenth still
// kStepAtTheEnd of its strongest sample or more, as when a DC offset runs
// under the whole IR. Cut off there, its response has zeros on the unit circle
// near DC, whose cepstrum mostly needs twice the usual transform or more
// (measured on DC offsets of 0.02, ten seeds each: all ten under a short tail
// and eight under a long one miss at kMinimumPhasePadding). Decaying IRs,
// noise fading by 18 dB and DC offsets of 0.001 end at 0.003 of their peak and
// below, and mostly pass at the usual size.
constexpr double kStepAtTheEnd = 0.005;

bool endsOnAStep(std::span<const double> samples, double strongestValue)
{
    const std::size_t count = std::max<std::size_t>(1, samples.size() / 16);
    double sum = 0.0;
    for (double v : samples.last(count))
        sum += v;
    return std::abs(sum / static_cast<double>(count)) >= kStepAtTheEnd * std::abs(strongestValue);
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

void prepareMinimumPhase(std::size_t length)
{
    if (length == 0 || length > kLongestSignal)
        return;
    const std::size_t checkSize = transformSize(length, kMinimumPhasePadding);
    RealFftF::ofSize(checkSize);
    if (2 * checkSize <= kLargestTransform)
        RealFftF::ofSize(2 * checkSize);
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
    // check holds. One that ends on a step all but always misses at the first
    // size, and starts at twice it rather than paying for a pass it would
    // mostly throw away.
    const std::size_t checkSize = transformSize(samples.size(), kMinimumPhasePadding);
    const std::size_t largest =
        std::max(checkSize, std::min(kLargestTransform, nextPowerOfTwo(samples.size() * kMaxMinimumPhasePadding)));
    const std::size_t first = endsOnAStep(samples, strongestValue) ? std::min(largest, 2 * checkSize) : checkSize;
    const RealFftF& checkFft = RealFftF::ofSize(checkSize);
    thread_local WorkSpace kept;
    WorkSpace oversized;

    // The first pass gives the input's bands on the check's grid.
    BandPowers wanted;
    std::vector<float> result(samples.size());
    for (std::size_t n = first;; n *= 2) {
        WorkSpace& work = n <= kLongestKeptTransform ? kept : oversized;
        work.reserve(n);
        minimumPhasePass(samples, n, result, work, checkSize, n == first ? &wanted : nullptr);
        if (n >= largest)
            break;
        std::copy(result.begin(), result.end(), work.time.data());
        std::fill(work.time.data() + result.size(), work.time.data() + checkSize, 0.0F);
        checkFft.forward(work.time, work.spectrum);
        if (keepsBandPowers(wanted, bandPowersOf(work.spectrum, checkFft.bins())))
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
