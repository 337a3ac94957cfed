/*
 * Turns equally spaced points into one line equation per segment, so that evaluating the curve
 * takes an index calculation and one multiply-add, with no search. Only the first and last x set
 * the spacing.
 */
#include "controls/TableInterpolation.h"

#include <algorithm>
#include <cmath>

namespace irr::controls {

bool BuildInterpolationTable(std::span<const float> points, std::vector<float>& table)
{
    std::fill(table.begin(), table.end(), 0.0f);
    const std::size_t pairs = points.size() / 2;
    if (pairs < 2) {
        return false;
    }
    const std::size_t segments = pairs - 1;
    const auto x = [&](std::size_t k) { return static_cast<double>(points[2 * k]); };
    const auto y = [&](std::size_t k) { return static_cast<double>(points[2 * k + 1]); };
    const double span = x(pairs - 1) - x(0);
    if (span == 0.0 || !std::isfinite(span)) {
        return false;
    }
    const float c = static_cast<float>(static_cast<double>(segments) / span);
    if (!std::isfinite(c)) {
        return false;
    }
    const std::size_t needed = 3 + 2 * segments;
    if (table.size() < needed) {
        table.resize(needed, 0.0f);
    }
    table[0] = points[0];
    table[1] = static_cast<float>(segments);
    table[2] = c;
    for (std::size_t k = 0; k < segments; ++k) {
        // For points (0,0), (10,5), (20,20), c is 0.1 and segment 1 gets intercept (20*5 -
        // 10*20)*0.1 = -10 and slope 1.5.
        table[3 + 2 * k] = static_cast<float>((x(k + 1) * y(k) - x(k) * y(k + 1)) * static_cast<double>(c));
        table[4 + 2 * k] = static_cast<float>((y(k + 1) - y(k)) * static_cast<double>(c));
    }
    return true;
}

float InterpolateFromTable(std::span<const float> table, float x)
{
    if (table.size() < 5) {
        return 0.0f;
    }
    const double segments = static_cast<double>(table[1]);
    // Written as a negation so that a NaN count is rejected too.
    if (!(segments >= 1.0) || 3.0 + 2.0 * segments > static_cast<double>(table.size())) {
        return 0.0f;
    }
    const double position = (static_cast<double>(x) - static_cast<double>(table[0])) * static_cast<double>(table[2]);
    // With the points above, x = 15 gives position 1.5, so segment 1 and -10 + 1.5*15 = 12.5.
    // Clamping keeps the index inside the table.
    const double clamped = std::clamp(std::floor(std::isfinite(position) ? position : 0.0), 0.0, segments - 1.0);
    const auto k = static_cast<std::size_t>(clamped);
    return static_cast<float>(static_cast<double>(table[3 + 2 * k]) +
                              static_cast<double>(table[4 + 2 * k]) * static_cast<double>(x));
}

}  // namespace irr::controls
