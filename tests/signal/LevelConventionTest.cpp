// One level convention for every file spectrum: the same noise reads the same
// whatever the block size, rate and length of each take, so a take matched
// against another take of itself needs no gain, and a tone's power read from
// the chart is its power.
#include "signal/dsp/Resample.h"
#include "signal/SignalLibrary.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace irr::signal {
namespace {

struct Take {
    int blockItem;
    int rate;
    double seconds;
};

struct PairCase {
    const char* name;
    Take first;
    Take second;
};

// Band-limited to 24 kHz at every rate: white noise made at 48 kHz and
// resampled, so its power per Hz is the same at every rate.
std::vector<double> noiseAt(const Take& take, std::uint64_t seed)
{
    const auto frames = static_cast<std::size_t>(take.seconds * 48000.0);
    const std::vector<double> noise = test::noise(frames, seed);
    return resampleTo(noise, 48000.0, take.rate, static_cast<std::size_t>(take.seconds * take.rate));
}

class LevelConvention : public ::testing::TestWithParam<PairCase> {
protected:
    void SetUp() override { xInitMatcher(); }

    void load(int spectrum, const Take& take, const std::vector<double>& samples)
    {
        const auto file = dir / ("take" + std::to_string(spectrum) + ".wav");
        test::writeMono(file, samples, take.rate, "float");
        ASSERT_EQ(xLoadWave2Spectrum(file, spectrum, take.blockItem), 1);
    }

    test::TempDir dir;
};

TEST_P(LevelConvention, SameNoiseMatchesItselfAtZeroDecibels)
{
    const PairCase& c = GetParam();
    load(kSpectrumI, c.first, noiseAt(c.first, 71));
    load(kSpectrumII, c.second, noiseAt(c.second, 72));
    ASSERT_TRUE(xMatching(0));
    const auto n = static_cast<std::size_t>(xGetSpectrumsLength(kSpectrumResult));
    std::vector<double> levels(n), frequencies(n);
    xGetSpectrumAmplFreq(kSpectrumResult, levels, frequencies, 0, 0);
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (frequencies[i] >= 200.0 && frequencies[i] <= 10000.0) {
            sum += levels[i];
            ++count;
        }
    }
    ASSERT_GT(count, 0);
    EXPECT_NEAR(sum / count, 0.0, 0.5) << c.name;
}

// The tone's power: its points' densities times the bin width, over +-15%
// of its frequency. A sine of amplitude 0.5 has a power of 0.125 (-9.03 dB).
double tonePowerDb(int spectrum, double frequency)
{
    const auto n = static_cast<std::size_t>(xGetSpectrumsLength(spectrum));
    std::vector<double> levels(n), frequencies(n);
    xGetSpectrumAmplFreq(spectrum, levels, frequencies, 0, 0);
    const double binWidth = frequencies[0];
    double power = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::abs(frequencies[i] - frequency) <= 0.15 * frequency)
            power += std::pow(10.0, levels[i] / 10.0) * binWidth;
    }
    return 10.0 * std::log10(power);
}

TEST_P(LevelConvention, ToneReadsItsPowerInBothTakes)
{
    const PairCase& c = GetParam();
    constexpr double kFrequency = 3001.0;
    constexpr double kAmplitude = 0.5;
    const double expected = 10.0 * std::log10(kAmplitude * kAmplitude / 2.0);
    int spectrum = kSpectrumI;
    for (const Take& take : {c.first, c.second}) {
        const auto frames = static_cast<std::size_t>(take.seconds * take.rate);
        load(spectrum, take, test::sine(frames, kFrequency, take.rate, kAmplitude, 0.2));
        EXPECT_NEAR(tonePowerDb(spectrum, kFrequency), expected, 1.0) << c.name << " spectrum " << spectrum;
        spectrum = kSpectrumII;
    }
}

// Items: 0 Auto, 1 = 1024, 3 = 4096, 4 = 8192, 7 = 65536, 9 = 262144,
// 12 = 2097152. Auto takes a file up to 131,072 frames whole.
INSTANTIATE_TEST_SUITE_P(
    Takes, LevelConvention,
    ::testing::Values(PairCase{"blocks_4096_and_65536", {3, 48000, 8.0}, {7, 48000, 8.0}},
                      PairCase{"blocks_1024_and_262144", {1, 48000, 12.0}, {9, 48000, 12.0}},
                      PairCase{"auto_2s_and_30s", {0, 48000, 2.0}, {0, 48000, 30.0}},
                      PairCase{"auto_48k_and_96k", {0, 48000, 5.0}, {0, 96000, 5.0}},
                      PairCase{"whole_file_and_welch", {12, 48000, 6.0}, {0, 44100, 6.0}},
                      PairCase{"block_8192_44k1_and_auto_96k_short", {4, 44100, 3.0}, {0, 96000, 1.0}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace irr::signal
