#pragma once

#include <string>

namespace irr::controls {

// The knobs compute in single precision: every arithmetic step is done in
// double and stored back as single before the next one. These helpers keep
// that rule visible at each step.
inline float single(double v) { return static_cast<float>(v); }

// Nearest integer, halves to even (the value stays a double so that no
// out-of-range conversion can happen).
double roundHalfEven(double x);

// Three decimals, halves away from zero, computed step by step in single
// precision with the factor 0.001 (a double). Whole numbers come back exact.
float round3(float x);

// Formats a display number: Integer as the half-to-even rounded whole number,
// Float as fixed point with `digits` decimals. A rate of 12.36 Hz reads
// "12.36": the text shows what is stored, it is not cut to three significant
// digits. Always "." as separator, whatever the locale.
std::string formatKnobNumber(float value, bool floatType, int digits);

}  // namespace irr::controls
