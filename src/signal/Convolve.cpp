/*
 * Gives the magnitude response of two signals convolved, bin by bin on one shared grid.
 */
#include "signal/Convolve.h"

#include "signal/IrDesign.h"

#include <cmath>

namespace irr::signal {

std::vector<double> convolvedMagnitude(const Spectrum& first, const Spectrum& second)
{
    const std::vector<double> a = powerOnDesignGrid(first);
    const std::vector<double> b = powerOnDesignGrid(second);
    std::vector<double> magnitude(kDesignBins);
    // Powers 4 and 9 give 6, magnitude 2 times 3.
    for (std::size_t j = 0; j < kDesignBins; ++j)
        magnitude[j] = std::sqrt(a[j] * b[j]);
    return magnitude;
}

}  // namespace irr::signal
