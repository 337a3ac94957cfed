// The slot codec: float32 little-endian layout, exact round trip, bounded writes.
#include "signal/SignalLibrary.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace irr::signal {
namespace {

// Noise fills the IR part and zeros the remainder of the raw buffer. The first two values are
// fixed so that one survives float32 exactly and one has to be rounded.
std::vector<double> rawIr()
{
    std::vector<double> raw(kRawBufferLength, 0.0);
    const std::vector<double> ir = test::noise(kIrSampleCount, 21);
    std::copy(ir.begin(), ir.end(), raw.begin());
    raw[0] = 1.0;
    raw[1] = -0.1;  // not a float32 value
    return raw;
}

// The upload's conversions followed by the export's give the IR rounded to
// float32, exactly.
TEST(SlotCodec, RoundTripIsExactToFloat32)
{
    const std::vector<double> raw = rawIr();
    std::vector<double> slotValues(kSlotValueCapacity);
    std::vector<std::uint8_t> image(kSlotImageBytes, 0);
    EXPECT_EQ(xRawToSlotFloat(raw, slotValues), kRawBufferLength);
    // Only the audio part of the image is handed over, so the encoder gets no access to the marker
    // and name bytes behind it.
    EXPECT_EQ(xSlotFloatToSlotBin(std::span(slotValues).first(kSlotSampleCount),
                                  std::span(image).first(kSlotAudioBytes)),
              kSlotAudioBytes);

    // 9.0 lies outside the noise's range, so an element the decoder failed to write would not pass
    // for a sample.
    std::vector<double> decoded(kSlotValueCapacity, 9.0);
    std::vector<double> back(kIrSampleCount, 9.0);
    // The whole image goes in, yet the count covers the sample area alone.
    EXPECT_EQ(xSlotBinToSlotFloat(image, decoded), kSlotSampleCount);
    EXPECT_EQ(xSlotFloatToRaw(decoded, back), kIrSampleCount);
    for (std::size_t i = 0; i < kIrSampleCount; ++i)
        ASSERT_EQ(back[i], static_cast<double>(static_cast<float>(raw[i]))) << "at " << i;
    // Shows that rounding really took place: the nearest float32 to -0.1 is about -0.1000000015,
    // so a codec that kept doubles would fail here.
    EXPECT_NE(back[1], -0.1);
}

TEST(SlotCodec, ImageIsFloat32LittleEndianWithZerosAfterTheIr)
{
    std::vector<double> slotValues(kSlotValueCapacity, 0.0);
    slotValues[0] = 1.0;
    slotValues[1] = -2.0;
    slotValues[kIrSampleCount - 1] = 0.5;
    // A fill that is neither zero nor part of the expected samples tells bytes written as zero
    // from bytes left alone.
    std::vector<std::uint8_t> image(kSlotImageBytes, 0xEE);
    xSlotFloatToSlotBin(std::span(slotValues).first(kSlotSampleCount), std::span(image).first(kSlotAudioBytes));
    const std::vector<std::uint8_t> head(image.begin(), image.begin() + 8);
    // 1.0f is 0x3F800000 and -2.0f is 0xC0000000, each stored lowest byte first.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}));
    const std::size_t last = 4 * (kIrSampleCount - 1);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + last, image.begin() + last + 4),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x3F}));
    // These bytes held 0xEE before, so the encoder must have written the zeros itself.
    for (std::size_t i = 4 * kIrSampleCount; i < kSlotAudioBytes; ++i)
        ASSERT_EQ(image[i], 0) << "at " << i;
    // The marker and the name area are the upload job's: not touched.
    for (std::size_t i = kSlotAudioBytes; i < kSlotImageBytes; ++i)
        ASSERT_EQ(image[i], 0xEE) << "at " << i;
}

// Marker and name bytes, and NaN or infinities in the sample area, decode as
// silence rather than as samples.
TEST(SlotCodec, DecodingIgnoresTheNameAreaAndNonFiniteValues)
{
    std::vector<std::uint8_t> image(kSlotImageBytes, 0);
    std::fill(image.begin() + kSlotMarkerOffset, image.end(), 0x7F);  // would be NaN floats
    image[kSlotMarkerOffset] = kSlotMarker;
    // The index counts samples, not bytes. Shifting puts the low byte first on each host: 0.25f,
    // 0x3E800000, becomes 00 00 80 3E.
    auto putFloat = [&](std::size_t index, float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (std::size_t b = 0; b < 4; ++b)
            image[4 * index + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    };
    putFloat(0, 0.25f);
    putFloat(1, std::numeric_limits<float>::quiet_NaN());
    putFloat(2, std::numeric_limits<float>::infinity());
    putFloat(3, -std::numeric_limits<float>::infinity());
    putFloat(4, -0.5f);
    std::vector<double> slotValues(kSlotValueCapacity, 9.0);
    // Replaced non-finite samples still count; they become zeros in place, so later samples keep
    // their positions.
    EXPECT_EQ(xSlotBinToSlotFloat(image, slotValues), kSlotSampleCount);
    EXPECT_EQ(slotValues[0], 0.25);
    EXPECT_EQ(slotValues[1], 0.0);
    EXPECT_EQ(slotValues[2], 0.0);
    EXPECT_EQ(slotValues[3], 0.0);
    EXPECT_EQ(slotValues[4], -0.5);
    // The decoder also clears the destination past the sample area, where the 9.0 fill would
    // otherwise remain.
    for (std::size_t i = kSlotSampleCount; i < kSlotValueCapacity; ++i)
        ASSERT_EQ(slotValues[i], 0.0);

    std::vector<double> raw(kIrSampleCount);
    // Set directly in the decoded values, because the decoder has already turned the image's
    // infinities into zeros and this step's own check would go unexercised.
    slotValues[7] = std::numeric_limits<double>::infinity();
    xSlotFloatToRaw(slotValues, raw);
    EXPECT_EQ(raw[7], 0.0);
}

// Values beyond float's range are stored as its largest value, not as
// infinity (which would decode as silence).
TEST(SlotCodec, OutOfRangeValuesSaturate)
{
    std::vector<double> raw = {1e300, -1e300, std::nan("")};
    std::vector<double> slotValues(3);
    xRawToSlotFloat(raw, slotValues);
    // Each float is exactly representable as a double, so exact comparison is right here. NaN has
    // no nearest value and becomes zero instead.
    EXPECT_EQ(slotValues[0], std::numeric_limits<float>::max());
    EXPECT_EQ(slotValues[1], -std::numeric_limits<float>::max());
    EXPECT_EQ(slotValues[2], 0.0);
}

// Each function writes inside the span it is given and no further, whatever
// the other side's size.
struct CapacityCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Both sizes count elements, not bytes: the same number means doubles for one conversion and
    // bytes for another.
    std::size_t sourceSize;
    std::size_t destinationSize;
};

class StaysWithinCapacity : public ::testing::TestWithParam<CapacityCase> {};

// Dest and Source are named by the caller, since they cannot be deduced from the sizes; only the
// callable's type is.
template <typename Dest, typename Source, typename Fn>
void checkBounded(std::size_t sourceSize, std::size_t destinationSize, Fn convert)
{
    constexpr std::size_t guard = 64;
    std::vector<Source> source(sourceSize, Source{1});
    // 42 is neither the source's value nor the zero used as padding, so a stray write changes it.
    std::vector<Dest> destination(destinationSize + guard, Dest{42});
    // The span ends where the guard begins, so an overrun of up to 64 elements stays inside the
    // allocation and shows up as a changed value. With a size of 0 the whole vector is guard.
    convert(std::span<const Source>(source), std::span<Dest>(destination).first(destinationSize));
    for (std::size_t i = destinationSize; i < destination.size(); ++i)
        ASSERT_EQ(destination[i], Dest{42}) << "guard byte " << i - destinationSize;
}

TEST_P(StaysWithinCapacity, EveryConversion)
{
    const auto [name, sourceSize, destinationSize] = GetParam();
    // Adds the case's name to failures raised inside the helper. A failed ASSERT there leaves only
    // the helper, so the remaining conversions still run.
    SCOPED_TRACE(name);
    checkBounded<double, double>(sourceSize, destinationSize,
                                 [](auto s, auto d) { xRawToSlotFloat(s, d); });
    checkBounded<std::uint8_t, double>(sourceSize, destinationSize,
                                       [](auto s, auto d) { xSlotFloatToSlotBin(s, d); });
    checkBounded<double, std::uint8_t>(sourceSize, destinationSize,
                                       [](auto s, auto d) { xSlotBinToSlotFloat(s, d); });
    checkBounded<double, double>(sourceSize, destinationSize,
                                 [](auto s, auto d) { xSlotFloatToRaw(s, d); });
}

// Sizes that do not divide by four leave room for part of a float: 7 bytes hold one and three
// spare, 64,513 hold 16,128 and one spare. Other cases make one side empty or far larger than the
// other.
INSTANTIATE_TEST_SUITE_P(Sizes, StaysWithinCapacity,
                         ::testing::Values(CapacityCase{"empty_destination", 100, 0},
                                           CapacityCase{"small_destination", 20000, 7},
                                           CapacityCase{"odd_image", 16384, 64513},
                                           CapacityCase{"whole_slot", 65536, 65536},
                                           CapacityCase{"empty_source", 0, 300}),
                         [](const auto& p) { return std::string(p.param.name); });

// A short image (fewer than 64,512 bytes) decodes what it holds and zeros the rest.
TEST(SlotCodec, ShortImageDecodesWhatItHolds)
{
    // Ten bytes are two whole floats and two left over; the leftover pair must not count as a
    // third sample.
    std::vector<std::uint8_t> image(10, 0);
    const auto bits = std::bit_cast<std::uint32_t>(0.75f);
    // Bytes 4 to 7 are the second float, so its value is expected at index 1.
    for (std::size_t b = 0; b < 4; ++b)
        image[4 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    std::vector<double> slotValues(16, 9.0);
    EXPECT_EQ(xSlotBinToSlotFloat(image, slotValues), 2u);
    EXPECT_EQ(slotValues[1], 0.75);
    // The first element past the image's samples must be cleared from 9.0 to zero.
    EXPECT_EQ(slotValues[2], 0.0);
}

}  // namespace
}  // namespace irr::signal
