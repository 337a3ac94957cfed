#include "controls/KnobRounding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace irr::controls {

double roundHalfEven(double x)
{
    if (!std::isfinite(x)) {
        return 0.0;
    }
    // nearbyint follows the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; do it by hand so the rule never depends on it.
    const double floor = std::floor(x);
    const double diff = x - floor;
    if (diff < 0.5) {
        return floor;
    }
    if (diff > 0.5) {
        return floor + 1.0;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

float round3(float x)
{
    // The factor stays a double: as a single it is slightly above 0.001, which
    // pushes whole numbers off (-12 came back as -12.000001, and a byte
    // conversion that truncates Kvalue + 30 then stored 17 instead of 18).
    const double factor = 1.0 / 1000.0;
    const float scaled = single(static_cast<double>(x) / factor);
    const float shifted = x >= 0.0f ? single(static_cast<double>(scaled) + 0.5)
                                    : single(static_cast<double>(scaled) - 0.5);
    const double whole = std::trunc(static_cast<double>(shifted));
    return single(whole * factor);
}

namespace {

// to_chars is locale independent, which is what keeps the "." separator.
std::string toChars(double v, std::chars_format format, int precision)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, format, precision);
    if (result.ec != std::errc{}) {
        return "0";
    }
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string formatKnobNumber(float value, bool floatType, int digits)
{
    double v = static_cast<double>(value);
    if (!std::isfinite(v)) {
        v = 0.0;
    }
    std::string text;
    if (!floatType) {
        text = toChars(roundHalfEven(v) + 0.0, std::chars_format::fixed, 0);
    } else {
        const int decimals = std::clamp(digits, 0, 18);
        text = toChars(v + 0.0, std::chars_format::fixed, decimals);
    }
    // A value that rounds to zero must not show as "-0".
    if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

}  // namespace irr::controls
