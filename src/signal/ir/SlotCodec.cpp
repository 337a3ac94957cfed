/*
 * Converts IR samples between doubles and the little-endian float32 bytes of a slot. Outbound data
 * goes through rawToSlotValues and then slotValuesToImage; inbound data goes through
 * imageToSlotValues and then slotValuesToRaw. The functions share no state, and each replaces
 * non-finite samples with zero, so a bad value does not pass from one stage to the next.
 */
#include "signal/ir/SlotCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace irr::signal {

namespace {

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// float32 rounding that saturates instead of overflowing to infinity (a double
// beyond float's range would otherwise be stored as inf and decoded as 0).
float toFloat32(double v)
{
    // The largest finite float, so 1e39 is stored as about 3.4e38.
    constexpr double kMax = 3.4028234663852886e38;
    return static_cast<float>(std::clamp(finiteOrZero(v), -kMax, kMax));
}

}  // namespace

std::size_t rawToSlotValues(std::span<const double> raw, std::span<double> slotValues)
{
    const std::size_t n = std::min(raw.size(), slotValues.size());
    for (std::size_t i = 0; i < n; ++i)
        slotValues[i] = static_cast<double>(toFloat32(raw[i]));
    std::fill(slotValues.begin() + static_cast<std::ptrdiff_t>(n), slotValues.end(), 0.0);
    return n;
}

std::size_t slotValuesToImage(std::span<const double> slotValues, std::span<std::uint8_t> image)
{
    const std::size_t bytes = std::min(image.size(), kSlotAudioBytes);
    // Clearing first covers the samples past the input and any tail too short for a float: a
    // 10-byte image takes two samples, and bytes 8 and 9 stay zero.
    std::fill_n(image.begin(), bytes, std::uint8_t{0});
    const std::size_t n = std::min({slotValues.size(), kSlotSampleCount, bytes / 4});
    for (std::size_t i = 0; i < n; ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(toFloat32(slotValues[i]));
        // Shifting fixes the byte order whatever the host's: 1.0 is 0x3F800000 and is written as
        // 00 00 80 3F.
        for (std::size_t b = 0; b < 4; ++b)
            image[4 * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return bytes;
}

std::size_t imageToSlotValues(std::span<const std::uint8_t> image, std::span<double> slotValues)
{
    const std::size_t available = std::min(image.size(), kSlotAudioBytes) / 4;
    const std::size_t n = std::min(available, slotValues.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b)
            bits |= static_cast<std::uint32_t>(image[4 * i + b]) << (8 * b);
        slotValues[i] = finiteOrZero(static_cast<double>(std::bit_cast<float>(bits)));
    }
    std::fill(slotValues.begin() + static_cast<std::ptrdiff_t>(n), slotValues.end(), 0.0);
    return n;
}

std::size_t slotValuesToRaw(std::span<const double> slotValues, std::span<double> raw)
{
    const std::size_t n = std::min(slotValues.size(), raw.size());
    for (std::size_t i = 0; i < n; ++i)
        raw[i] = finiteOrZero(slotValues[i]);
    std::fill(raw.begin() + static_cast<std::ptrdiff_t>(n), raw.end(), 0.0);
    return n;
}

}  // namespace irr::signal
