// WAV files whose writer left out the pad byte after a chunk of odd size.
//
// RIFF pads every chunk to an even length. Some writers do not, and libsndfile
// then looks for the next chunk one byte off and refuses the file, although its
// samples are whole. Common readers accept such files; so do we, by walking the
// chunks ourselves, taking the next chunk where it really starts, and handing
// libsndfile a canonical header followed by the file's own samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace irr::signal {

// A canonical header (RIFF, WAVE, the format chunk as found, the data chunk's
// header) to stand before the `dataSize` bytes of samples found at
// `dataOffset` in the file.
struct RepairedWave {
    std::vector<std::uint8_t> header;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
};

// Reads up to into.size() bytes at `offset`; returns the count read.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> into)>;

// The repair of a little-endian RIFF WAV of `length` bytes, or nothing when it
// has no format chunk before a data chunk to be found that way.
std::optional<RepairedWave> repairUnpaddedChunks(std::uint64_t length, const ReadAt& readAt);

}  // namespace irr::signal
