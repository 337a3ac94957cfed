#include "signal/wav/UnpaddedChunks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace irr::signal {

namespace {

// No real format chunk is anywhere near this; a larger one is a broken file.
constexpr std::uint32_t kLargestFormatChunk = 4096;
// Bounds the walk over a hostile file made of empty chunks.
constexpr int kMostChunks = 4096;

std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    // Byte by byte: GCC 12 takes a ranged insert into the still empty header
    // for an overflow (-Wstringop-overflow) at -O2.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Chunk ids are four printable ASCII characters.
bool chunkStartsAt(std::uint64_t at, std::uint64_t length, const ReadAt& readAt)
{
    std::array<std::uint8_t, 8> head{};
    if (at + head.size() > length || readAt(at, head) != head.size())
        return false;
    return std::all_of(head.begin(), head.begin() + 4, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

std::optional<RepairedWave> repairUnpaddedChunks(std::uint64_t length, const ReadAt& readAt)
{
    std::array<std::uint8_t, 12> riff{};
    if (length < riff.size() || readAt(0, riff) != riff.size() || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::vector<std::uint8_t> format;
    std::uint64_t at = riff.size();
    for (int chunks = 0; chunks < kMostChunks && at + 8 <= length; ++chunks) {
        std::array<std::uint8_t, 8> head{};
        if (readAt(at, head) != head.size())
            return std::nullopt;
        const std::uint32_t size = le32(head.data() + 4);
        const std::uint64_t body = at + head.size();
        if (std::memcmp(head.data(), "data", 4) == 0) {
            if (format.empty())
                return std::nullopt;
            RepairedWave wave;
            wave.dataOffset = body;
            wave.dataSize = std::min<std::uint64_t>(size, length - body);
            const std::uint64_t formatPadded = format.size() + format.size() % 2;
            putTag(wave.header, "RIFF");
            put32(wave.header, 4 + 8 + formatPadded + 8 + wave.dataSize);
            putTag(wave.header, "WAVE");
            putTag(wave.header, "fmt ");
            put32(wave.header, format.size());
            wave.header.insert(wave.header.end(), format.begin(), format.end());
            if (format.size() % 2 != 0)
                wave.header.push_back(0);
            putTag(wave.header, "data");
            put32(wave.header, wave.dataSize);
            return wave;
        }
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            if (size < 16 || size > kLargestFormatChunk || body + size > length)
                return std::nullopt;
            format.resize(size);
            if (readAt(body, format) != size)
                return std::nullopt;
        }
        // The next chunk after the pad byte, as RIFF says; where a writer left
        // the pad out, right after the chunk.
        const std::uint64_t next = body + size;
        at = size % 2 == 0 || chunkStartsAt(next + 1, length, readAt) || !chunkStartsAt(next, length, readAt)
                 ? next + size % 2
                 : next;
    }
    return std::nullopt;
}

}  // namespace irr::signal
