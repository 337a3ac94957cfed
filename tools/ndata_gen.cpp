// Writes the normalisation noise: 44,100 little-endian doubles of uniform white
// noise in [-1, 1), drawn from splitmix64 with a fixed seed so every build ships
// the same bytes.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace {

constexpr int kSampleCount = 44100;
constexpr std::uint64_t kSeed = 0x4E44415441u;  // "NDATA"

std::uint64_t splitmix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ndata_gen OUTPUT\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    std::uint64_t state = kSeed;
    for (int i = 0; i < kSampleCount; ++i) {
        // 53 random bits give a uniform double in [0, 1); map it to [-1, 1).
        const double unit = static_cast<double>(splitmix64(state) >> 11) * 0x1.0p-53;
        const double sample = 2.0 * unit - 1.0;
        std::uint64_t bits = std::bit_cast<std::uint64_t>(sample);
        char bytes[8];
        for (int b = 0; b < 8; ++b)
            bytes[b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
        out.write(bytes, sizeof bytes);
    }
    out.close();
    return out ? 0 : 1;
}
