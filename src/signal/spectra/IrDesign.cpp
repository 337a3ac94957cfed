/*
 * Carries spectra to a common grid, and magnitude curves to IRs and back to spectra.
 * powerOnDesignGrid turns dB points into linear power per bin, which smoothOnDesignGrid can then
 * average. irFromDesignMagnitude expects magnitude, not power, so a caller takes the square root
 * in between. spectrumOfIr measures a finished IR and gives it the same point layout that
 * powerOnDesignGrid reads. Both averaging functions rest on prefix sums.
 */
#include "signal/spectra/IrDesign.h"

#include "signal/ir/MinimumPhase.h"
#include "signal/dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace irr::signal {

namespace {

constexpr std::size_t kFadeLength = 256;

double gridFrequency(std::size_t bin)
{
    return static_cast<double>(bin) * kIrRate / static_cast<double>(kDesignSize);
}

// Averages channels as power, not as dB: 0 dB and -10 dB give (1 + 0.1) / 2 = 0.55, about -2.6 dB.
// Each channel must hold at least points() levels.
std::vector<double> meanChannelPower(const Spectrum& spectrum)
{
    std::vector<double> power(spectrum.points(), 0.0);
    if (spectrum.levels.empty())
        return power;
    for (const auto& channel : spectrum.levels) {
        for (std::size_t i = 0; i < power.size(); ++i)
            power[i] += std::pow(10.0, channel[i] / 10.0);
    }
    for (double& p : power)
        p /= static_cast<double>(spectrum.levels.size());
    return power;
}

// Prefix sums, so that the mean over any run of values costs two look-ups.
std::vector<double> prefixSums(std::span<const double> values)
{
    // The extra leading zero makes the sum of values a to b inclusive sums[b + 1] - sums[a], even
    // when a is 0.
    std::vector<double> sums(values.size() + 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        sums[i + 1] = sums[i] + values[i];
    return sums;
}

}  // namespace

std::vector<double> powerOnDesignGrid(const Spectrum& spectrum)
{
    std::vector<double> grid(kDesignBins, 0.0);
    const std::vector<double> power = meanChannelPower(spectrum);
    const std::size_t points = power.size();
    if (points == 0)
        return grid;
    const std::vector<double> sums = prefixSums(power);
    // Point i (0-based) lies at (i + 1) * step Hz.
    const double step = spectrum.rate / static_cast<double>(spectrum.blockSize);
    const double gridStep = gridFrequency(1);
    for (std::size_t j = 0; j < kDesignBins; ++j) {
        const double f = gridFrequency(j);
        // Points inside this grid bin's own width.
        const double lowPosition = (f - gridStep / 2.0) / step - 1.0;
        const double highPosition = (f + gridStep / 2.0) / step - 1.0;
        // Rounding inward and clamping to the stored points leaves last below first when no point
        // lies in the bin, as happens above the spectrum's top; the code below then interpolates
        // or holds the end value.
        const auto first = static_cast<std::ptrdiff_t>(std::ceil(std::max(lowPosition, 0.0)));
        const auto last = static_cast<std::ptrdiff_t>(
            std::floor(std::min(highPosition, static_cast<double>(points - 1))));
        // With a step a quarter of the grid's, bin 10 is at position 39 and spans 37 to 41, so
        // five points are averaged. Points exactly on an edge count in both neighbouring bins.
        if (step < gridStep && last >= first) {
            grid[j] = (sums[static_cast<std::size_t>(last) + 1] - sums[static_cast<std::size_t>(first)]) /
                      static_cast<double>(last - first + 1);
            continue;
        }
        const double position = f / step - 1.0;
        if (position <= 0.0) {
            grid[j] = power.front();
        } else if (position >= static_cast<double>(points - 1)) {
            grid[j] = power.back();
        } else {
            // Position is strictly below points - 1 here, so below + 1 is a valid index.
            const auto below = static_cast<std::size_t>(position);
            const double t = position - static_cast<double>(below);
            grid[j] = power[below] * (1.0 - t) + power[below + 1] * t;
        }
    }
    return grid;
}

// Bin 0 keeps its own value, since a window in octaves has no width at 0 Hz. With 3 bands per
// octave halfWidth is about 1.122, so bin 100 becomes the mean of bins 90 to 112.
std::vector<double> smoothOnDesignGrid(std::span<const double> power, double bandsPerOctave)
{
    std::vector<double> smoothed(power.begin(), power.end());
    if (power.size() < 2 || !(bandsPerOctave > 0.0))
        return smoothed;
    const std::vector<double> sums = prefixSums(power);
    const double halfWidth = std::pow(2.0, 0.5 / bandsPerOctave);
    const std::size_t lastBin = power.size() - 1;
    for (std::size_t j = 1; j < power.size(); ++j) {
        const double f = static_cast<double>(j);
        auto low = static_cast<std::size_t>(std::ceil(f / halfWidth));
        auto high = static_cast<std::size_t>(std::floor(f * halfWidth));
        low = std::clamp<std::size_t>(low, 1, j);
        // Near the top the window loses its upper part, and the divisor counts just the bins that
        // remain.
        high = std::clamp<std::size_t>(high, j, lastBin);
        smoothed[j] = (sums[high + 1] - sums[low]) / static_cast<double>(high - low + 1);
    }
    return smoothed;
}

std::vector<double> irFromDesignMagnitude(std::span<const double> magnitude)
{
    std::vector<double> ir = minimumPhaseFromMagnitude(magnitude, kDesignSize, kIrLength);
    // The fade covers samples 7936 to 8191. Dividing by kFadeLength + 1 keeps t strictly between 0
    // and 1, so the first factor is just under 1 and the last just above 0.
    for (std::size_t i = 0; i < kFadeLength; ++i) {
        // Half a Hann window over the last samples.
        const double t = static_cast<double>(i + 1) / static_cast<double>(kFadeLength + 1);
        ir[kIrLength - kFadeLength + i] *= 0.5 + 0.5 * std::cos(std::numbers::pi * t);
    }
    return ir;
}

Spectrum spectrumOfIr(std::span<const double> ir)
{
    const RealFft& fft = RealFft::ofSize(kResultBlock);
    RealBuffer time(kResultBlock);
    std::copy_n(ir.begin(), std::min(ir.size(), kResultBlock), time.data());
    ComplexBuffer bins(fft.bins());
    fft.forward(time, bins);
    Spectrum spectrum;
    spectrum.rate = kIrRate;
    spectrum.blockSize = kResultBlock;
    spectrum.exact = true;
    std::vector<double> levels(kResultBlock / 2);
    spectrum.frequencies.resize(kResultBlock / 2);
    const double floorPower = std::pow(10.0, kSpectrumFloorDb / 10.0);
    // Bin 0 is skipped, so point 0 is bin 1 at about 2.93 Hz. The floor keeps log10 away from zero
    // in an empty bin.
    for (std::size_t k = 1; k <= kResultBlock / 2; ++k) {
        spectrum.frequencies[k - 1] = static_cast<double>(k) * kIrRate / static_cast<double>(kResultBlock);
        levels[k - 1] = 10.0 * std::log10(std::max(std::norm(bins[k]), floorPower));
    }
    spectrum.levels.push_back(std::move(levels));
    return spectrum;
}

}  // namespace irr::signal
