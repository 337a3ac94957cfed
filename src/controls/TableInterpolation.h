#pragma once

#include <span>
#include <vector>

namespace irr::controls {

// Builds the coefficient table of a piecewise-linear curve through equally
// spaced points given flat as x0, y0, x1, y1, ...
//
// Layout: [0] x0, [1] m (number of segments), [2] c = m / (x_last - x0), then
// for each segment k its intercept and slope (c is one over the spacing):
//   table[3 + 2k] = (x(k+1) y(k) - x(k) y(k+1)) c,  table[4 + 2k] = (y(k+1) - y(k)) c.
// (x - x0) c is then the segment index of x, and table[3+2k] + table[4+2k] x
// is the curve within segment k. The table keeps its size (callers size it to
// points + 1). Returns false, leaving the table zero-filled, when there are
// fewer than two points or the first and last x coincide.
bool BuildInterpolationTable(std::span<const float> points, std::vector<float>& table);

// Evaluates a table built above at x; x outside the points extends the first
// or last segment. Returns 0 for a table that is too short.
float InterpolateFromTable(std::span<const float> table, float x);

}  // namespace irr::controls
