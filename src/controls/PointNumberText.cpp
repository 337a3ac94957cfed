#include "controls/PointNumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace irr::controls {

std::string pointNumberText(double v, int significant)
{
    if (v == 0.0 || !std::isfinite(v))
        return "0";  // also keeps "-0" away
    // to_chars ignores the C and C++ locales, unlike printf.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::general,
                                      significant < 1 ? 1 : significant);
    if (result.ec != std::errc{})
        return "0";
    return std::string(buffer.data(), result.ptr);
}

}  // namespace irr::controls
