/*
 * Divides the target's smoothed power by the source's in each bin of the design grid and returns
 * the ratio as a linear amplitude gain. The ratio is held in decibels while the mid-band median is
 * found, limited to a range around that median, and capped once more where the source is nearly
 * silent.
 */
#include "signal/spectra/Matching.h"

#include "signal/spectra/IrDesign.h"

#include <algorithm>
#include <cmath>

namespace irr::signal {

namespace {

// Keeps the division and the logarithm finite for empty bins; two empty bins give 0 dB.
constexpr double kTinyPower = 1e-30;

std::size_t binOf(double frequency)
{
    return static_cast<std::size_t>(std::lround(frequency * static_cast<double>(kDesignSize) / kIrRate));
}

}  // namespace

std::vector<double> matchingMagnitude(const Spectrum& source, const Spectrum& target)
{
    const std::vector<double> s = smoothOnDesignGrid(powerOnDesignGrid(source), kMatchSmoothingBands);
    const std::vector<double> t = smoothOnDesignGrid(powerOnDesignGrid(target), kMatchSmoothingBands);

    std::vector<double> correctionDb(kDesignBins);
    for (std::size_t j = 0; j < kDesignBins; ++j)
        correctionDb[j] = 10.0 * std::log10(std::max(t[j], kTinyPower) / std::max(s[j], kTinyPower));

    const std::size_t midLow = binOf(100.0);
    const std::size_t midHigh = binOf(10000.0);
    // The median, so that a band where the source is silent (and the ratio
    // huge) does not pull the level up.
    std::vector<double> mid(correctionDb.begin() + static_cast<std::ptrdiff_t>(midLow),
                            correctionDb.begin() + static_cast<std::ptrdiff_t>(midHigh) + 1);
    // Only the middle element needs its sorted place, so a full sort is avoided.
    std::nth_element(mid.begin(), mid.begin() + static_cast<std::ptrdiff_t>(mid.size() / 2), mid.end());
    const double midLevel = mid[mid.size() / 2];

    double sourcePeak = 0.0;
    for (std::size_t j = binOf(20.0); j <= binOf(20000.0); ++j)
        sourcePeak = std::max(sourcePeak, s[j]);
    // This is a power, so 60 dB down is a factor of 1e-6; the final gain is an amplitude and
    // divides by 20.
    const double noEnergy = sourcePeak * std::pow(10.0, -kNoEnergyBelowPeakDb / 10.0);

    std::vector<double> magnitude(kDesignBins);
    for (std::size_t j = 0; j < kDesignBins; ++j) {
        double db = std::clamp(correctionDb[j], midLevel - kMaxCutDb, midLevel + kMaxBoostDb);
        if (s[j] < noEnergy)
            db = std::min(db, midLevel);
        magnitude[j] = std::pow(10.0, db / 20.0);
    }
    return magnitude;
}

}  // namespace irr::signal
