// Spectra of WAV files: exact transfer functions, calibrated Welch averages,
// chart-safe points, failures that empty the spectrum.
#include "signal/SignalLibrary.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace irr::signal {
namespace {

using test::TempDir;

// Parallel arrays: index i of both vectors describes the same point. The DC bin is left out, so
// bin k of the transform sits at index k - 1, and a block of 1024 gives 512 points with Nyquist
// last.
struct Points {
    std::vector<double> levels;
    std::vector<double> frequencies;
};

// Asks the spectrum for its length first and sizes both buffers to it, so the read has to fill
// them exactly. An empty spectrum gives two empty vectors. The default range of 0 leaves the
// levels unfloored.
Points pointsOf(int spectrum, int channel = 0, double rangeDb = 0.0)
{
    const int n = xGetSpectrumsLength(spectrum);
    Points p{std::vector<double>(static_cast<std::size_t>(n)), std::vector<double>(static_cast<std::size_t>(n))};
    // EXPECT, not ASSERT: fatal assertions need a function returning void. After a mismatch the
    // caller still gets its vectors, so tests that loop over them check the size as well.
    EXPECT_EQ(xGetSpectrumAmplFreq(spectrum, p.levels, p.frequencies, channel, rangeDb), n);
    return p;
}

class SpectrumTest : public ::testing::Test {
protected:
    // Spectra are addressed by index and not held by the fixture, so the setup call comes before
    // every test body. The temporary directory, in contrast, is a member and new for each test.
    void SetUp() override { xInitMatcher(); }
    TempDir dir;
};

// One-sided power per Hz of a flat spectrum whose bins hold `binPower`, from a
// window whose squares sum to `weight`.
double densityDb(double binPower, double rate, double weight)
{
    // The factor 2 folds the negative frequencies onto the positive ones. Nyquist has no partner
    // to fold, so callers add 10 log10(0.5), about -3.01 dB, there. Example: an impulse of height
    // 1 in 700 frames at 48000 Hz gives 2 / (48000 x 700), or -72.25 dB.
    return 10.0 * std::log10(2.0 * binPower / (rate * weight));
}

// A file no longer than the block: its periodogram, unwindowed. An impulse of
// height a in L frames reads 2 a^2 / (rate L) per Hz at every frequency (half
// that at Nyquist, which has no mirror image); point i lies at
// (i + 1) x rate / block.
struct ExactCase {
    const char* name;
    std::size_t fileLength;
    int rate;
    // Index of the block choice, not a size: 0 picks the block from the file, and in the cases
    // here 1, 2, 3, 4 and 8 stand for 1024, 2048, 4096, 8192 and 131072.
    int blockItem;
    std::size_t expectedBlock;
    double height;
};

class ExactTransferFunction : public SpectrumTest, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ExactTransferFunction, OfAnImpulse)
{
    const ExactCase& c = GetParam();
    std::vector<double> ir(c.fileLength, 0.0);
    // An impulse's magnitude doesn't depend on its position, so any frame would do for the
    // expected level. A third of the way in, a Hann window over the file would weigh it by about
    // 0.75 and, even after normalising, shift the level by some 1.8 dB, so windowing by mistake
    // shows.
    ir[c.fileLength / 3] = c.height;
    // Written as doubles so that no quantising of the sample format eats into the 1e-9 dB
    // tolerance below.
    test::writeMono(dir / "ir.wav", ir, c.rate, "double");
    ASSERT_EQ(xLoadWave2Spectrum(dir / "ir.wav", kSpectrumI, c.blockItem), 1);
    ASSERT_EQ(xGetSpectrumsLength(kSpectrumI), static_cast<int>(c.expectedBlock / 2));
    const Points p = pointsOf(kSpectrumI);
    const double step = static_cast<double>(c.rate) / static_cast<double>(c.expectedBlock);
    // The weight is the file's length, not the block's: the zeros that pad 700 frames to 1024 add
    // points but no power. Using the block here would read about 1.65 dB too low.
    const double level = densityDb(c.height * c.height, c.rate, static_cast<double>(c.fileLength));
    for (std::size_t i = 0; i < p.levels.size(); ++i) {
        const double nyquist = i + 1 == p.levels.size() ? 10.0 * std::log10(0.5) : 0.0;
        ASSERT_NEAR(p.levels[i], level + nyquist, 1e-9) << c.name << " point " << i;
        ASSERT_DOUBLE_EQ(p.frequencies[i], static_cast<double>(i + 1) * step);
    }
}

// With item 0 the block is the next power of two that holds the file: 700 gives 1024, 9000 gives
// 16384, and 131072 frames still fit one block of their own size. The 1000-frame case shows
// padding up to a block that was asked for.
INSTANTIATE_TEST_SUITE_P(Blocks, ExactTransferFunction,
                         ::testing::Values(ExactCase{"auto_short", 700, 48000, 0, 1024, 1.0},
                                           ExactCase{"auto_ir", 9000, 44100, 0, 16384, 0.5},
                                           ExactCase{"block_8192", 8192, 48000, 4, 8192, 0.25},
                                           ExactCase{"block_1024", 1000, 96000, 1, 1024, 1.0},
                                           ExactCase{"auto_longest_ir", 131072, 48000, 0, 131072, 1.0}),
                         [](const auto& p) { return std::string(p.param.name); });

// Longer than the block: a Welch average. A sine of amplitude A on bin k of a
// periodic Hann window of N points gives |X_k| = A N / 4, and the window's
// squares sum to 3N/8: A^2 N / (3 rate) per Hz.
struct WelchCase {
    const char* name;
    int blockItem;
    std::size_t block;
    // Bin number in the transform, counted from DC = 0; its point has index bin - 1.
    std::size_t bin;
    double amplitude;
    int rate;
    double seconds;
};

class WelchCalibration : public SpectrumTest, public ::testing::WithParamInterface<WelchCase> {};

TEST_P(WelchCalibration, SineOnABinReadsItsLevel)
{
    const WelchCase& c = GetParam();
    // Derived from the bin so that the sine falls exactly on it: bin 100 of 1024 at 48000 Hz is
    // 4687.5 Hz. Between two bins the peak would read lower and the leakage would spread, and both
    // level checks would fail.
    const double frequency = static_cast<double>(c.bin) * c.rate / static_cast<double>(c.block);
    const auto frames = static_cast<std::size_t>(c.seconds * c.rate);
    test::writeMono(dir / "sine.wav", test::sine(frames, frequency, c.rate, c.amplitude, 0.3), c.rate, "double");
    ASSERT_EQ(xLoadWave2Spectrum(dir / "sine.wav", kSpectrumII, c.blockItem), 1);
    ASSERT_EQ(xGetSpectrumsLength(kSpectrumII), static_cast<int>(c.block / 2));
    const Points p = pointsOf(kSpectrumII);
    EXPECT_DOUBLE_EQ(p.frequencies[c.bin - 1], frequency);
    const auto n = static_cast<double>(c.block);
    // For amplitude 1 and a block of 1024 at 48000 Hz this is 1024 / (3 x 48000), or -21.48 dB.
    EXPECT_NEAR(p.levels[c.bin - 1], densityDb(c.amplitude * c.amplitude * n * n / 16.0, c.rate, 3.0 * n / 8.0), 0.01)
        << c.name;
    // Hann leaks into the neighbours only.
    EXPECT_LT(p.levels[c.bin + 4], p.levels[c.bin - 1] - 100.0);
}

// The automatic block doubles with the rate, 16384 at 48 kHz and 32768 at 96 kHz, which keeps the
// points 2.93 Hz apart in both.
INSTANTIATE_TEST_SUITE_P(Sines, WelchCalibration,
                         ::testing::Values(WelchCase{"block_1024", 1, 1024, 100, 1.0, 48000, 1.0},
                                           WelchCase{"block_4096_half", 3, 4096, 777, 0.5, 44100, 1.0},
                                           WelchCase{"auto_48k", 0, 16384, 1000, 1.0, 48000, 3.0},
                                           WelchCase{"auto_96k", 0, 32768, 50, 1.0, 96000, 2.0}),
                         [](const auto& p) { return std::string(p.param.name); });

// The streamed average equals Welch's method over the whole file at once, also
// where blocks straddle the reader's chunks and the first part read.
struct StreamCase {
    const char* name;
    int blockItem;
    std::size_t block;
    std::size_t frames;
};

class WelchStream : public SpectrumTest, public ::testing::WithParamInterface<StreamCase> {};

// Computes the reference the plain way, with the whole signal in memory, and compares every point
// of both channels. Each channel has its own noise, so swapped or mixed channels would show too.
TEST_P(WelchStream, EqualsWelchOverTheWholeFile)
{
    const StreamCase& c = GetParam();
    const std::vector<std::vector<double>> channels = {test::noise(c.frames, 21), test::noise(c.frames, 22)};
    test::writeSound(dir / "long.wav", channels, 48000, test::wavLayout("double"));
    ASSERT_EQ(xLoadWave2Spectrum(dir / "long.wav", kSpectrumI, c.blockItem), 2);
    ASSERT_EQ(xGetSpectrumsLength(kSpectrumI), static_cast<int>(c.block / 2));

    std::vector<double> window(c.block);
    double windowPower = 0.0;
    for (std::size_t i = 0; i < c.block; ++i) {
        // Divided by the block, not by block - 1: this is the periodic Hann window, whose squares
        // sum to 3N/8. The symmetric form would differ by more than the tolerance allows.
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(c.block);
        window[i] = 0.5 - 0.5 * std::cos(phase);
        windowPower += window[i] * window[i];
    }
    for (std::size_t ch = 0; ch < channels.size(); ++ch) {
        std::vector<double> power(c.block / 2 + 1, 0.0);
        std::size_t segments = 0;
        // Half-overlapping segments, whole ones only: frames left over at the end are dropped, not
        // padded. With 300001 frames and a block of 131072 the starts are 0, 65536 and 131072,
        // three segments, and the last 37857 frames go unused.
        for (std::size_t start = 0; start + c.block <= c.frames; start += c.block / 2, ++segments) {
            std::vector<double> segment(c.block);
            for (std::size_t i = 0; i < c.block; ++i)
                segment[i] = channels[ch][start + i] * window[i];
            const std::vector<double> magnitude = test::magnitudeSpectrum(segment, c.block);
            for (std::size_t k = 0; k < power.size(); ++k)
                power[k] += magnitude[k] * magnitude[k];
        }
        const Points p = pointsOf(kSpectrumI, static_cast<int>(ch));
        // Starts at 1 because the result holds no DC point.
        for (std::size_t k = 1; k <= c.block / 2; ++k) {
            const double nyquist = k == c.block / 2 ? 10.0 * std::log10(0.5) : 0.0;
            // Powers are averaged first and turned into decibels once. Averaging the decibels of
            // each segment would give a lower level for noise.
            const double expected =
                densityDb(power[k] / static_cast<double>(segments), 48000.0, windowPower) + nyquist;
            ASSERT_NEAR(p.levels[k - 1], expected, 1e-6) << c.name << " channel " << ch << " bin " << k;
        }
    }
}

// The odd frame counts leave a partial segment at the end, and the largest block has only three
// segments to average, so one lost or doubled segment would change the result clearly.
INSTANTIATE_TEST_SUITE_P(Files, WelchStream,
                         ::testing::Values(StreamCase{"auto_16384", 0, 16384, 400000},
                                           StreamCase{"block_2048", 2, 2048, 100003},
                                           StreamCase{"block_131072", 8, 131072, 300001}),
                         [](const auto& p) { return std::string(p.param.name); });

// Noise's average level follows its power: uniform noise in [-1, 1) has a mean
// square of 1/3, spread over rate/2 Hz.
TEST_F(SpectrumTest, WelchOfNoiseHasTheExpectedMeanPower)
{
    test::writeMono(dir / "noise.wav", test::noise(96000, 12), 48000, "double");
    ASSERT_EQ(xLoadWave2Spectrum(dir / "noise.wav", kSpectrumI, 3), 1);  // 4096
    const Points p = pointsOf(kSpectrumI);
    double meanPower = 0.0;
    // Ten points are skipped at each end: near DC the window mixes in the mirrored side, and the
    // Nyquist point reads half. The mean is taken over powers, since a mean of decibels would be
    // biased low.
    for (std::size_t i = 10; i < p.levels.size() - 10; ++i)
        meanPower += std::pow(10.0, p.levels[i] / 10.0);
    meanPower /= static_cast<double>(p.levels.size() - 20);
    const double expected = (1.0 / 3.0) / (48000.0 / 2.0);
    // The expected level is (1/3) / 24000 per Hz, or -48.57 dB. The wide 0.2 dB margin is for the
    // noise itself, which only approaches its mean power over a finite file.
    EXPECT_NEAR(10.0 * std::log10(meanPower), 10.0 * std::log10(expected), 0.2);
}

TEST_F(SpectrumTest, ChannelsAreKeptApart)
{
    const std::vector<double> left = test::sine(48000, 375.0, 48000, 1.0);  // bin 8 of 1024
    const std::vector<double> right(48000, 0.0);
    test::writeSound(dir / "st.wav", {left, right}, 48000, test::wavLayout("24"));
    ASSERT_EQ(xLoadWave2Spectrum(dir / "st.wav", kSpectrumI, 1), 2);
    EXPECT_NEAR(pointsOf(kSpectrumI, 0).levels[7], 10.0 * std::log10(1024.0 / (3.0 * 48000.0)), 0.01);
    // Zero power has no logarithm, so the level is exactly the floor constant; any leak from the
    // left channel would lift it.
    EXPECT_EQ(pointsOf(kSpectrumI, 1).levels[7], kSpectrumFloorDb);
    std::vector<double> a(512), f(512);
    // The file has channels 0 and 1. An index outside them reads nothing and returns 0 points.
    EXPECT_EQ(xGetSpectrumAmplFreq(kSpectrumI, a, f, 2, 100), 0);
    EXPECT_EQ(xGetSpectrumAmplFreq(kSpectrumI, a, f, -1, 100), 0);
}

// Every point can go on a log-frequency, finite-level chart.
TEST_F(SpectrumTest, SilenceGivesFiniteLevelsAndNoZeroHertz)
{
    test::writeMono(dir / "silence.wav", std::vector<double>(50000, 0.0), 48000, "16");
    // Item 2 averages blocks of 2048 over the 50000 frames, while item 0 takes a file of this
    // length as one block. Item 12 is the highest value accepted, as 13 is refused further down.
    for (int item : {0, 2, 12}) {
        ASSERT_EQ(xLoadWave2Spectrum(dir / "silence.wav", kSpectrumI, item), 1);
        const Points p = pointsOf(kSpectrumI);
        // Without this an empty spectrum would pass, since the loop would check nothing.
        ASSERT_FALSE(p.levels.empty());
        for (std::size_t i = 0; i < p.levels.size(); ++i) {
            ASSERT_TRUE(std::isfinite(p.levels[i]));
            ASSERT_GT(p.frequencies[i], 0.0);
        }
    }
}

// The chart's range argument floors levels that lie far below the peak.
TEST_F(SpectrumTest, RangeArgumentFloorsLevelsBelowThePeak)
{
    // The response 1 + z^-1 has |H|^2 = 4 cos^2(pi k / 1024), which falls from 4 at DC to 0 at k =
    // 512. The first point, k = 1, is only about 0.00004 dB under the DC value, within the
    // tolerance used for the peak.
    std::vector<double> ir(1024, 0.0);
    ir[0] = 1.0;
    ir[1] = 1.0;  // a zero at Nyquist: levels far below 0 dB near the top
    test::writeMono(dir / "ir.wav", ir, 48000, "double");
    ASSERT_EQ(xLoadWave2Spectrum(dir / "ir.wav", kSpectrumI, 0), 1);
    const Points raw = pointsOf(kSpectrumI, 0, 0.0);
    const Points floored = pointsOf(kSpectrumI, 0, 100.0);
    // The floor hangs from the highest point shown; that of 1 + z^-1 lies just
    // above 0 Hz, a hair under its |H|^2 = 4 at DC.
    const double peak = *std::max_element(raw.levels.begin(), raw.levels.end());
    EXPECT_NEAR(peak, densityDb(4.0, 48000.0, 1024.0), 1e-3);
    EXPECT_LT(raw.levels.back(), peak - 100.0);
    EXPECT_NEAR(floored.levels.back(), peak - 100.0, 1e-9);
    // Levels above the floor must come through bit for bit, hence the exact comparison.
    EXPECT_EQ(floored.levels[0], raw.levels[0]);
}

// A load given up half-way (the window closing) keeps what the spectrum held.
TEST_F(SpectrumTest, StoppedLoadLeavesTheSpectrumAsItWas)
{
    test::writeMono(dir / "short.wav", test::noise(3000, 3), 48000, "float");
    test::writeMono(dir / "long.wav", test::noise(480000, 4), 48000, "float");
    ASSERT_EQ(xLoadWave2Spectrum(dir / "short.wav", kSpectrumI, 0), 1);
    const Points before = pointsOf(kSpectrumI);
    std::stop_source stop;
    // Requested before the load starts, so the outcome doesn't depend on timing between threads.
    stop.request_stop();
    // A stopped load returns 0 just as a failed one does. The difference is in the spectrum: a
    // failure empties it, a stop keeps it.
    EXPECT_EQ(xLoadWave2Spectrum(dir / "long.wav", kSpectrumI, 0, stop.get_token()), 0);
    // The two files differ in point count as well, 2048 for the short one and 8192 for the long
    // one, so even a partly stored result would show.
    EXPECT_EQ(pointsOf(kSpectrumI).levels, before.levels);
}

struct FailedLoadCase {
    const char* name;
    // Writes the case's file at the given path, or nothing at all for the missing file. The cases
    // with a bad block item write a good file, so that the item alone causes the failure.
    std::function<void(const std::filesystem::path&)> make;
    int blockItem;
};

class FailedLoad : public SpectrumTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// A failed load empties the spectrum it was meant for and reports 0 channels.
TEST_P(FailedLoad, EmptiesTheSpectrum)
{
    // Both spectra are filled first: the emptiness of the one proves that the failure cleared it,
    // and the 2048 points left in the other, from a block of 4096, that nothing else was touched.
    test::writeMono(dir / "good.wav", test::noise(4000, 1), 48000);
    ASSERT_EQ(xLoadWave2Spectrum(dir / "good.wav", kSpectrumI, 0), 1);
    ASSERT_EQ(xLoadWave2Spectrum(dir / "good.wav", kSpectrumII, 0), 1);
    GetParam().make(dir / "bad.wav");
    EXPECT_EQ(xLoadWave2Spectrum(dir / "bad.wav", kSpectrumI, GetParam().blockItem), 0);
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumI), 0);
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumII), 2048);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedLoad,
    ::testing::Values(
        FailedLoadCase{"missing", [](const auto&) {}, 0},
        FailedLoadCase{"garbage", [](const auto& f) { test::writeBytes(f, std::vector<std::uint8_t>(900, 0x42)); }, 0},
        FailedLoadCase{"no_frames", [](const auto& f) { test::writeMono(f, {}, 48000); }, 0},
        FailedLoadCase{"nan_in_a_long_recording",
                       [](const auto& f) {
                           // 300000 frames are too many for a single block, so this file is
                           // averaged. The NaN lies far in, after many good segments have been
                           // summed, and the load must still fail as a whole.
                           std::vector<double> s = test::noise(300000, 2);
                           s[250000] = std::numeric_limits<double>::quiet_NaN();
                           test::writeMono(f, s, 48000, "double");
                       },
                       0},
        FailedLoadCase{"huge_values_in_a_long_recording",
                       [](const auto& f) {
                           std::vector<double> s = test::noise(300000, 2);
                           // Finite as a sample, but its square, 1e400, exceeds the largest double
                           // (about 1.8e308) and turns the power into infinity.
                           s[200000] = 1e200;
                           test::writeMono(f, s, 48000, "double");
                       },
                       0},
        FailedLoadCase{"block_item_13", [](const auto& f) { test::writeMono(f, test::noise(100, 3), 48000); }, 13},
        FailedLoadCase{"block_item_minus_1", [](const auto& f) { test::writeMono(f, test::noise(100, 3), 48000); },
                       -1}),
    [](const auto& p) { return std::string(p.param.name); });

// Loading works for the two input spectra only; the result spectrum and index 2 are refused with
// 0. Asking the length of a bad index, even a negative one, gives 0 as well.
TEST_F(SpectrumTest, OnlySpectraZeroAndOneLoad)
{
    test::writeMono(dir / "good.wav", test::noise(4000, 1), 48000);
    EXPECT_EQ(xLoadWave2Spectrum(dir / "good.wav", kSpectrumResult, 0), 0);
    EXPECT_EQ(xLoadWave2Spectrum(dir / "good.wav", 2, 0), 0);
    EXPECT_EQ(xGetSpectrumsLength(2), 0);
    EXPECT_EQ(xGetSpectrumsLength(-1), 0);
}

// The length can only shrink: from 2048 points to 100, unchanged when 5000 is asked for, then 0.
// Order matters here, as each step starts from what the last one left.
TEST_F(SpectrumTest, SetLengthZeroEmptiesAndSmallerTruncates)
{
    test::writeMono(dir / "good.wav", test::noise(4000, 1), 48000);
    ASSERT_EQ(xLoadWave2Spectrum(dir / "good.wav", kSpectrumI, 0), 1);
    xSetSpectrumsLength(kSpectrumI, 100);
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumI), 100);
    xSetSpectrumsLength(kSpectrumI, 5000);
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumI), 100);
    xSetSpectrumsLength(kSpectrumI, 0);
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumI), 0);
    // Filled with a marker value, so the comparison below shows that a read of an empty spectrum
    // leaves the caller's buffer alone.
    std::vector<double> a(10, 3.0), f(10, 3.0);
    EXPECT_EQ(xGetSpectrumAmplFreq(kSpectrumI, a, f, 0, 100), 0);
    EXPECT_EQ(a, std::vector<double>(10, 3.0));
}

struct VectorCase {
    const char* name;
    std::vector<double> values;
    // Number of leading values to look at. It's cut to the vector's size when larger, and 0 or
    // less gives 0.0 for both extremes.
    int count;
    double min;
    double max;
};

class VectorExtremes : public ::testing::TestWithParam<VectorCase> {};

TEST_P(VectorExtremes, OfTheFirstCountValues)
{
    const VectorCase& c = GetParam();
    EXPECT_EQ(xVectorMin(c.values, c.count), c.min);
    EXPECT_EQ(xVectorMax(c.values, c.count), c.max);
}

// The all-negative case catches a maximum that starts from 0 instead of from the data: it must be
// -20. In "first_two" the -90 lies past the count and must not become the minimum.
INSTANTIATE_TEST_SUITE_P(
    Counts, VectorExtremes,
    ::testing::Values(VectorCase{"all", {-3.0, 5.0, 1.0}, 3, -3.0, 5.0},
                      VectorCase{"first_two", {-3.0, 5.0, -90.0}, 2, -3.0, 5.0},
                      VectorCase{"count_beyond_size", {-30.0, -20.0}, 100, -30.0, -20.0},
                      VectorCase{"count_zero", {-30.0, -20.0}, 0, 0.0, 0.0},
                      VectorCase{"count_negative", {-30.0, -20.0}, -100, 0.0, 0.0},
                      VectorCase{"nan_skipped", {std::nan(""), -7.0, std::nan("")}, 3, -7.0, -7.0},
                      VectorCase{"all_negative", {-80.0, -20.0, -55.0}, 3, -80.0, -20.0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace irr::signal
