// Level normalisation of an IR against a reference noise.
#pragma once

#include <span>

namespace irr::signal {

// Scales `ir` so that the reference noise played through it has an RMS level of
// `levelDb` dB full scale. The reference is taken up to its last non-zero sample
// and as periodic, so every output sample has the full IR behind it (a steady
// state, not the fade-in and fade-out of a one-shot convolution) and the zeros
// that pad the reference buffer do not lower the level. Returns false and leaves
// `ir` unchanged when the IR or the reference is silent or not finite.
bool normalizeToNoiseLevel(std::span<double> ir, std::span<const double> reference, double levelDb);

// The RMS level in dB full scale of the periodic reference through `ir` (see
// above); -infinity when either is silent.
double noiseLevelThrough(std::span<const double> ir, std::span<const double> reference);

}  // namespace irr::signal
