// The correction curve that makes one spectrum sound like another.
#pragma once

#include "signal/spectra/Spectrum.h"

#include <vector>

namespace irr::signal {

inline constexpr double kMatchSmoothingBands = 12.0;    // 1/12-octave smoothing
inline constexpr double kNoEnergyBelowPeakDb = 60.0;    // "no energy" in the source
inline constexpr double kMaxBoostDb = 24.0;             // above the mid-band level
inline constexpr double kMaxCutDb = 48.0;               // below the mid-band level

// Linear gain per design-grid bin that turns `source` into `target`: the ratio
// of the two smoothed spectra. Its median level in the mid band (100 Hz to 10 kHz) is
// the level difference of the recordings; around that, boosts are limited to
// 24 dB and cuts to 48 dB, and where the source is more than 60 dB below its
// peak (no energy to correct) nothing is boosted above the mid-band level.
std::vector<double> matchingMagnitude(const Spectrum& source, const Spectrum& target);

}  // namespace irr::signal
