#pragma once
// Little-endian words stored as plain bytes, so the device records have no
// padding, alignment or host byte order of their own and copy as raw bytes.

#include <cstdint>

namespace irr::link {

struct Le16 {
    std::uint8_t b[2]{};

    constexpr operator std::uint16_t() const
    {
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    constexpr Le16& operator=(std::uint16_t v)
    {
        b[0] = static_cast<std::uint8_t>(v & 0xFF);
        b[1] = static_cast<std::uint8_t>(v >> 8);
        return *this;
    }
};

struct Le32s {
    std::uint8_t b[4]{};

    constexpr operator std::int32_t() const
    {
        const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8)
            | (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return static_cast<std::int32_t>(u);
    }
    constexpr Le32s& operator=(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
        return *this;
    }
};

static_assert(sizeof(Le16) == 2 && alignof(Le16) == 1);
static_assert(sizeof(Le32s) == 4 && alignof(Le32s) == 1);

}  // namespace irr::link
