#include "signal/spectra/Convolve.h"

#include "signal/spectra/IrDesign.h"

#include <cmath>

namespace irr::signal {

std::vector<double> convolvedMagnitude(const Spectrum& first, const Spectrum& second)
{
    // Convolution multiplies transfer functions, which a density does not
    // carry: each curve goes back to the scale of its file's own FFT.
    const std::vector<double> a = powerOnDesignGrid(first);
    const std::vector<double> b = powerOnDesignGrid(second);
    const double scale = first.transferScale * second.transferScale;
    std::vector<double> magnitude(kDesignBins);
    for (std::size_t j = 0; j < kDesignBins; ++j)
        magnitude[j] = std::sqrt(a[j] * b[j] * scale);
    return magnitude;
}

}  // namespace irr::signal
