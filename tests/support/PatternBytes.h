#pragma once
// Bytes that look random to the code under test yet are the same on every
// run, so a failure can be replayed and an image compared byte for byte.

#include "link/core/LinkState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace irr::sim {

// `n` bytes of xorshift32 from `seed`; different salts give unrelated streams
// for the same seed.
inline std::vector<link::Byte> patternBytes(std::size_t n, std::uint32_t seed, std::uint32_t salt = 1)
{
    std::vector<link::Byte> out(n);
    std::uint32_t x = seed * 2654435761u + salt;
    for (link::Byte& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<link::Byte>(x);
    }
    return out;
}

}  // namespace irr::sim
