// The curve of two spectra in series.
#pragma once

#include "signal/spectra/Spectrum.h"

#include <vector>

namespace irr::signal {

// Linear gain per design-grid bin of `first` followed by `second`: the product
// of their magnitudes, unsmoothed (an impulse on one side gives the other back).
std::vector<double> convolvedMagnitude(const Spectrum& first, const Spectrum& second);

}  // namespace irr::signal
