#include "signal/ir/MultiratePack.h"

#include "signal/ir/MinimumPhase.h"
#include "signal/dsp/Fft.h"
#include "signal/wav/WaveOut.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace irr::signal {

namespace {

std::string rateLabel(int rate)
{
    const int thousands = rate / 1000;
    const int hundreds = (rate % 1000) / 100;
    std::string label = std::to_string(thousands) + "k";
    if (hundreds != 0)
        label += std::to_string(hundreds);
    return label;
}

constexpr std::size_t kPadding = 16;

// |FFT| of the IR on a grid `padding` times its length.
struct MagnitudeCurve {
    std::vector<double> magnitude;
    double binHz = 0.0;
};

MagnitudeCurve magnitudeOf(std::span<const double> ir, double rate)
{
    const std::size_t n = std::max<std::size_t>(1024, nextPowerOfTwo(ir.size() * kPadding));
    const RealFft& fft = RealFft::ofSize(n);
    RealBuffer time(n);
    std::copy(ir.begin(), ir.end(), time.data());
    ComplexBuffer spectrum(fft.bins());
    fft.forward(time, spectrum);
    MagnitudeCurve curve;
    curve.magnitude.resize(fft.bins());
    for (std::size_t k = 0; k < fft.bins(); ++k)
        curve.magnitude[k] = std::abs(spectrum[k]);
    curve.binHz = rate / static_cast<double>(n);
    return curve;
}

// The IR at another rate: the same magnitude response (so the same sound and
// loudness through it), rebuilt as a minimum-phase IR of `length` samples.
// A time-domain resampler would cut the pre-ringing of the IR's first samples
// (they start at time 0) and so bend its response; the matched IR is minimum
// phase anyway. Above the source's top frequency (its Nyquist) the source
// says nothing, so the response rolls off there: held over the band, then a
// raised-cosine fall over a third of an octave down to silence.
constexpr double kRollOffOctaves = 1.0 / 3.0;

double rollOff(double frequency, double top)
{
    if (frequency <= top)
        return 1.0;
    const double octaves = std::log2(frequency / top);
    if (octaves >= kRollOffOctaves)
        return 0.0;
    return 0.5 + 0.5 * std::cos(std::numbers::pi * octaves / kRollOffOctaves);
}

std::vector<double> atRate(const MagnitudeCurve& source, double rate, std::size_t length)
{
    const std::size_t n = std::max<std::size_t>(1024, nextPowerOfTwo(length * kPadding));
    const std::size_t bins = n / 2 + 1;
    std::vector<double> magnitude(bins);
    const double last = static_cast<double>(source.magnitude.size() - 1);
    const double top = last * source.binHz;
    for (std::size_t k = 0; k < bins; ++k) {
        const double frequency = static_cast<double>(k) * rate / static_cast<double>(n);
        const double position = std::min(frequency / source.binHz, last);
        const auto below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, source.magnitude.size() - 1);
        const double t = position - static_cast<double>(below);
        magnitude[k] = (source.magnitude[below] * (1.0 - t) + source.magnitude[above] * t) * rollOff(frequency, top);
    }
    return minimumPhaseFromMagnitude(magnitude, n, length);
}

}  // namespace

std::filesystem::path packMemberPath(const std::filesystem::path& file, int rate)
{
    std::filesystem::path name = file.stem();
    name += "_";
    name += rateLabel(rate);
    name += file.has_extension() ? file.extension() : std::filesystem::path(".wav");
    return file.parent_path() / name;
}

bool writeMultiratePack(const std::filesystem::path& file, std::span<const double> ir, double irRate,
                        double gain, std::vector<KeptAside>* keptAside)
{
    if (ir.empty() || !(irRate > 0.0) || !std::isfinite(gain) || !file.has_filename())
        return false;
    const double duration = static_cast<double>(ir.size()) / irRate;
    const MagnitudeCurve curve = magnitudeOf(ir, irRate);
    std::vector<std::vector<double>> signals;
    std::vector<WaveToWrite> waves;
    signals.reserve(kPackRates.size());
    for (int rate : kPackRates) {
        const auto length = static_cast<std::size_t>(std::llround(duration * rate));
        std::vector<double> signal;
        if (static_cast<double>(rate) == irRate) {
            signal.assign(ir.begin(), ir.end());
            signal.resize(length, 0.0);
        } else {
            signal = atRate(curve, rate, length);
        }
        signals.push_back(std::move(signal));
    }
    // One gain for all, so they sound alike; lowered where a rebuilt member
    // (its phase differs from the source's) would peak above full scale.
    double loudest = 0.0;
    for (const auto& signal : signals) {
        for (double v : signal)
            loudest = std::max(loudest, std::abs(v) * std::abs(gain));
    }
    const double scale = loudest > 1.0 ? gain / loudest : gain;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        for (double& v : signals[i])
            v *= scale;
        waves.push_back({packMemberPath(file, kPackRates[i]), signals[i], kPackRates[i], WaveEncoding::Float32});
    }
    return writeWaves(waves, keptAside);
}

}  // namespace irr::signal
