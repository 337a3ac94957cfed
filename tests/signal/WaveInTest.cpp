// Reading IR files: any WAV layout -> 8,192 mono samples at 48 kHz.
#include "signal/dsp/Resample.h"
#include "signal/SignalLibrary.h"
#include "signal/wav/WaveIn.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>

namespace irr::signal {
namespace {

using test::TempDir;

struct LayoutCase {
    const char* name;
    const char* encoding;
    const char* container;
    int rate;
    std::vector<double> channelGains;  // their mean is 0.5
    double tolerance;
};

class ReadsEveryLayout : public ::testing::TestWithParam<LayoutCase> {};

// A 1 kHz sine at the file's rate, channel c scaled by its gain, comes back as
// the same sine (amplitude 0.5 x 0.8) at 48 kHz: the channel mean, resampled
// in time.
TEST_P(ReadsEveryLayout, GivesTheChannelMeanAt48k)
{
    const LayoutCase& c = GetParam();
    TempDir dir;
    const auto file = dir / "in.wav";
    const std::size_t frames = static_cast<std::size_t>(c.rate) / 4;  // 0.25 s
    const std::vector<double> base = test::sine(frames, 1000.0, c.rate, 0.8);
    std::vector<std::vector<double>> channels;
    for (double gain : c.channelGains) {
        std::vector<double> ch = base;
        for (double& v : ch)
            v *= gain;
        channels.push_back(ch);
    }
    test::writeSound(file, channels, c.rate, test::wavLayout(c.encoding, c.container));

    std::vector<double> samples(kIrSampleCount, 99.0);
    ASSERT_TRUE(xGetSamplesFromWaveMono(file, samples));
    // A resampled file starts a little late, behind room for the filter's ringing.
    const double lead = c.rate == 48000 ? 0.0 : resamplerLead(c.rate, 48000.0);
    const std::vector<double> expected =
        test::sine(kIrSampleCount, 1000.0, 48000.0, 0.4, -2.0 * std::numbers::pi * 1000.0 * lead / 48000.0);
    // The sine starts with a step, so the resampler rings for a few samples.
    double worst = 0.0;
    for (auto i = static_cast<std::size_t>(lead) + 200; i < kIrSampleCount - 200; ++i)
        worst = std::max(worst, std::abs(samples[i] - expected[i]));
    EXPECT_LT(worst, c.tolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadsEveryLayout,
    ::testing::Values(LayoutCase{"u8_mono_48k", "u8", "wav", 48000, {0.5}, 1.5e-2},
                      LayoutCase{"pcm16_stereo_44k1", "16", "wav", 44100, {0.2, 0.8}, 2e-4},
                      LayoutCase{"pcm24_mono_96k", "24", "wav", 96000, {0.5}, 1e-5},
                      LayoutCase{"pcm32_6ch_48k", "32", "wav", 48000, {0.1, 0.9, 0.5, 0.3, 0.7, 0.5}, 1e-7},
                      LayoutCase{"float_stereo_88k2", "float", "wav", 88200, {1.0, 0.0}, 1e-5},
                      LayoutCase{"double_mono_22k05", "double", "wav", 22050, {0.5}, 1e-5},
                      LayoutCase{"float_16ch_192k", "float", "wav", 192000,
                                 {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
                                 1e-5},
                      LayoutCase{"wavex_pcm24_stereo_48k", "24", "wavex", 48000, {0.4, 0.6}, 1e-6},
                      LayoutCase{"rf64_float_mono_32k", "float", "rf64", 32000, {0.5}, 1e-5},
                      LayoutCase{"w64_pcm16_mono_8k", "16", "w64", 8000, {0.5}, 2e-3}),
    [](const auto& p) { return std::string(p.param.name); });

// An impulse 10 ms into a 44.1 kHz file lands 10 ms (480 samples) after the
// file's start, which comes resamplerLead() samples into the result: the
// resampler's own delay is taken out, the room for its ringing is not.
// An IR of one impulse at `position` in a 44.1 kHz file, as an upload reads it.
std::vector<double> impulseReadAt48k(std::size_t length, std::size_t position)
{
    TempDir dir;
    std::vector<double> ir(length, 0.0);
    ir[position] = 1.0;
    test::writeMono(dir / "ir.wav", ir, 44100);
    std::vector<double> samples(kIrSampleCount);
    EXPECT_TRUE(xGetSamplesFromWaveMono(dir / "ir.wav", samples));
    return samples;
}

TEST(WaveIn, ResamplingKeepsTheTiming)
{
    const std::vector<double> samples = impulseReadAt48k(4410, 441);
    const auto peak = std::max_element(samples.begin(), samples.end(),
                                       [](double a, double b) { return std::abs(a) < std::abs(b); });
    EXPECT_NEAR(static_cast<double>(peak - samples.begin()), 480.0 + resamplerLead(44100.0, 48000.0), 1.0);
}

// A file that starts on its loudest sample: the resampler rings before it, and
// all of that ringing is kept. Its energy before the file's start is what a
// read cut at that start would lose; the result holds the whole resampled
// impulse (energy 48/44.1 of the input's, as the rate rises).
TEST(WaveIn, ResamplingKeepsTheRingingBeforeTheFirstSample)
{
    const std::vector<double> samples = impulseReadAt48k(2000, 0);
    const auto lead = static_cast<std::size_t>(resamplerLead(44100.0, 48000.0));
    double before = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        total += samples[i] * samples[i];
        if (i < lead)
            before += samples[i] * samples[i];
    }
    EXPECT_GT(before, 0.01 * total);  // about 2.5%: far from nothing
    EXPECT_LT(std::abs(samples[0]), 1e-9);
    // Parseval: a band-limited impulse at 48 kHz has 48/44.1 the energy (its
    // top ~9% above 20 kHz rolled off a little by the filter).
    EXPECT_NEAR(total, 48000.0 / 44100.0, 0.1);
}

TEST(WaveIn, ShortFileIsZeroPaddedAndLongFileCut)
{
    TempDir dir;
    const std::vector<double> shortIr = test::noise(100, 1);
    test::writeMono(dir / "short.wav", shortIr, 48000, "double");
    std::vector<double> samples(kIrSampleCount, 7.0);
    ASSERT_TRUE(xGetSamplesFromWaveMono(dir / "short.wav", samples));
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ(samples[i], shortIr[i]);
    for (std::size_t i = 100; i < kIrSampleCount; ++i)
        ASSERT_EQ(samples[i], 0.0);

    const std::vector<double> longIr = test::noise(3 * kIrSampleCount, 2);
    test::writeMono(dir / "long.wav", longIr, 48000, "double");
    ASSERT_TRUE(xGetSamplesFromWaveMono(dir / "long.wav", samples));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), longIr.begin()));
}

// The raw buffer's tail beyond the span given is not touched.
TEST(WaveIn, WritesOnlyTheSpanItIsGiven)
{
    TempDir dir;
    test::writeMono(dir / "ir.wav", test::noise(20000, 3), 48000);
    std::vector<double> raw(kRawBufferLength, 5.0);
    ASSERT_TRUE(xGetSamplesFromWaveMono(dir / "ir.wav", std::span(raw).first(kIrSampleCount)));
    for (std::size_t i = kIrSampleCount; i < kRawBufferLength; ++i)
        ASSERT_EQ(raw[i], 5.0);
}

// A header that claims 4 GB of data over 1,000 real samples: the samples are
// read and nothing is sized from the claim.
TEST(WaveIn, HeaderClaimingHugeLengthReadsWhatIsThere)
{
    TempDir dir;
    std::vector<std::uint8_t> data(2000);
    for (std::size_t i = 0; i < 1000; ++i) {
        const auto v = static_cast<std::int16_t>(i * 16);
        data[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        data[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    test::writeBytes(dir / "claim.wav", test::wavBytes(1, 48000, 16, 1, 0xFFFFFFF0u, data));
    std::vector<double> samples(kIrSampleCount);
    ASSERT_TRUE(xGetSamplesFromWaveMono(dir / "claim.wav", samples));
    EXPECT_DOUBLE_EQ(samples[999], 999.0 * 16 / 32768.0);
    EXPECT_EQ(samples[1000], 0.0);
}

// A 16-bit mono WAV at 48 kHz with the given chunks between "fmt " and
// "data", each followed by its pad byte only when `padded`; then `after`.
std::vector<std::uint8_t> wavWithChunks(const std::vector<std::pair<std::string, std::size_t>>& chunks, bool padded,
                                        const std::vector<std::int16_t>& samples,
                                        const std::vector<std::uint8_t>& after = {})
{
    std::vector<std::uint8_t> data(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    const std::vector<std::uint8_t> plain = test::wavBytes(1, 48000, 16, 1, static_cast<std::uint32_t>(data.size()), data);
    // wavBytes: RIFF header (12), fmt chunk (24), data chunk (8 + data).
    std::vector<std::uint8_t> out(plain.begin(), plain.begin() + 36);
    for (const auto& [id, size] : chunks) {
        out.insert(out.end(), id.begin(), id.end());
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
        for (std::size_t i = 0; i < size; ++i)
            out.push_back(static_cast<std::uint8_t>('a' + i % 26));
        if (padded && size % 2 != 0)
            out.push_back(0);
    }
    out.insert(out.end(), plain.begin() + 36, plain.end());
    out.insert(out.end(), after.begin(), after.end());
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

struct UnpaddedCase {
    const char* name;
    std::vector<std::pair<std::string, std::size_t>> chunks;
};

class ReadsChunksWithoutPadBytes : public ::testing::TestWithParam<UnpaddedCase> {};

// A writer that leaves out the pad byte after a chunk of odd size: the samples
// are whole, so the file is read, from a path and from memory, as padded.
TEST_P(ReadsChunksWithoutPadBytes, AsIfTheyWerePadded)
{
    std::vector<std::int16_t> pcm(1500);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(12000.0 * std::sin(0.05 * static_cast<double>(i)) * std::exp(-1e-3 * static_cast<double>(i)));
    TempDir dir;
    test::writeBytes(dir / "padded.wav", wavWithChunks(GetParam().chunks, true, pcm));
    test::writeBytes(dir / "unpadded.wav", wavWithChunks(GetParam().chunks, false, pcm));
    std::vector<double> padded(kIrSampleCount), unpadded(kIrSampleCount, 9.0);
    ASSERT_TRUE(xGetSamplesFromWaveMono(dir / "padded.wav", padded));
    ASSERT_TRUE(xGetSamplesFromWaveMono(dir / "unpadded.wav", unpadded));
    EXPECT_EQ(unpadded, padded);
    EXPECT_DOUBLE_EQ(unpadded[100], pcm[100] / 32768.0);

    const std::vector<std::uint8_t> bytes = test::readBytes(dir / "unpadded.wav");
    auto reader = WaveReader::openMemory(bytes);
    ASSERT_TRUE(reader);
    std::vector<double> fromMemory(kIrSampleCount);
    ASSERT_TRUE(readMonoAt(*reader, fromMemory, 48000));
    EXPECT_EQ(fromMemory, padded);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ReadsChunksWithoutPadBytes,
    ::testing::Values(UnpaddedCase{"odd_list", {{"LIST", 15}}},
                      UnpaddedCase{"odd_junk", {{"junk", 7}}},
                      UnpaddedCase{"odd_bext", {{"bext", 601}}},
                      UnpaddedCase{"two_odd_chunks", {{"LIST", 3}, {"junk", 9}}},
                      UnpaddedCase{"odd_then_even", {{"LIST", 11}, {"cue ", 28}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Broken beyond a missing pad: no "fmt ", or no data chunk where the walk
// ends. Still refused, from a path and from memory.
TEST(WaveIn, ChunksThatLeadNowhereAreStillRefused)
{
    TempDir dir;
    std::vector<std::uint8_t> noFormat = wavWithChunks({{"LIST", 15}}, false, std::vector<std::int16_t>(100, 5));
    std::memcpy(noFormat.data() + 12, "xxxx", 4);  // the "fmt " id
    std::vector<std::uint8_t> cut = wavWithChunks({{"LIST", 15}}, false, std::vector<std::int16_t>(100, 5));
    cut.resize(60);  // inside the odd chunk
    std::vector<std::uint8_t> hugeChunk = wavWithChunks({{"LIST", 15}}, false, std::vector<std::int16_t>(100, 5));
    hugeChunk[40] = 0xFF;  // the odd chunk claims 4 GB
    hugeChunk[41] = 0xFF;
    hugeChunk[42] = 0xFF;
    hugeChunk[43] = 0xFF;
    for (const auto* bytes : {&noFormat, &cut, &hugeChunk}) {
        test::writeBytes(dir / "bad.wav", *bytes);
        std::vector<double> samples(kIrSampleCount);
        EXPECT_FALSE(xGetSamplesFromWaveMono(dir / "bad.wav", samples));
        EXPECT_FALSE(WaveReader::openMemory(*bytes));
    }
}

struct BadFileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

std::vector<std::uint8_t> floatData(std::vector<float> values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

class RejectsBadFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(RejectsBadFiles, ReturnsFalseAndZeros)
{
    TempDir dir;
    const auto file = dir / "bad.wav";
    GetParam().make(file);
    std::vector<double> samples(kIrSampleCount, 3.0);
    EXPECT_FALSE(xGetSamplesFromWaveMono(file, samples));
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](double v) { return v == 0.0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RejectsBadFiles,
    ::testing::Values(
        BadFileCase{"missing", [](const auto&) {}},
        BadFileCase{"empty_file", [](const auto& f) { test::writeBytes(f, {}); }},
        BadFileCase{"no_frames", [](const auto& f) { test::writeBytes(f, test::wavBytes(1, 48000, 16, 1, 0, {})); }},
        BadFileCase{"garbage", [](const auto& f) { test::writeBytes(f, std::vector<std::uint8_t>(5000, 0xA5)); }},
        BadFileCase{"cut_header",
                    [](const auto& f) {
                        auto bytes = test::wavBytes(1, 48000, 16, 1, 200, std::vector<std::uint8_t>(200, 1));
                        bytes.resize(30);
                        test::writeBytes(f, bytes);
                    }},
        BadFileCase{"nan_samples",
                    [](const auto& f) {
                        const float nan = std::numeric_limits<float>::quiet_NaN();
                        test::writeBytes(f, test::wavBytes(1, 48000, 32, 3, 16, floatData({0.5f, nan, 0.1f, 0.2f})));
                    }},
        BadFileCase{"infinite_samples",
                    [](const auto& f) {
                        const float inf = std::numeric_limits<float>::infinity();
                        test::writeBytes(f, test::wavBytes(2, 44100, 32, 3, 16, floatData({0.5f, 0.1f, -inf, 0.2f})));
                    }},
        // Finite, but far beyond any level: resampling it would overflow.
        BadFileCase{"huge_samples_at_192k",
                    [](const auto& f) {
                        std::vector<double> s = test::noise(2000, 7);
                        for (double& v : s)
                            v *= 1e300;
                        test::writeMono(f, s, 192000, "double");
                    }},
        BadFileCase{"zero_channels",
                    [](const auto& f) { test::writeBytes(f, test::wavBytes(0, 48000, 16, 1, 4, {1, 2, 3, 4})); }},
        BadFileCase{"seventeen_channels",
                    [](const auto& f) {
                        test::writeSound(f, std::vector<std::vector<double>>(17, std::vector<double>(100, 0.1)), 48000,
                                         test::wavLayout("16"));
                    }},
        BadFileCase{"rate_below_4k",
                    [](const auto& f) { test::writeMono(f, std::vector<double>(100, 0.1), 1000, "16"); }},
        BadFileCase{"aiff_container",
                    [](const auto& f) {
                        test::writeSound(f, {std::vector<double>(100, 0.1)}, 48000, test::wavLayout("16", "aiff"));
                    }},
        BadFileCase{"a_directory", [](const auto& f) { std::filesystem::create_directory(f); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace irr::signal
