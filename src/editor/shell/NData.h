#pragma once
// The built-in normalisation noise. The IR upload job reads it from the USB
// task, so it is filled once on the main thread before any task starts and
// is read-only afterwards.

#include <cstddef>
#include <span>

namespace irr::editor {

inline constexpr std::size_t kNDataBufLength = 48000;  // doubles; the resource fills 44,100 of them

// Reads the resource ":/NDATA" into the buffer (once per process; later calls
// only report). Returns how many samples came from the resource; the rest of
// the buffer stays zero.
std::size_t loadNData();

// The whole buffer: the resource's samples followed by zeros.
std::span<const double> NDataBuf();

}  // namespace irr::editor
