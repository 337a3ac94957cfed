// The test signal: an exponential sweep of the asked gain, length and rate.
#include "signal/SignalLibrary.h"
#include "signal/TestSignal.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <limits>

namespace irr::signal {
namespace {

using test::TempDir;

struct SweepCase {
    double gainDb;
    double seconds;
    double rate;
};

class WritesASweep : public ::testing::TestWithParam<SweepCase> {};

// The frequency around `time`: half-periods between the first and the last zero
// crossing of a short window, the crossings placed between samples by linear
// interpolation (counting whole crossings alone is too coarse at low
// frequencies in a short sweep).
double frequencyAround(const std::vector<double>& s, double rate, double time, double window)
{
    // The window must lie inside the signal: a negative start can't be converted to an index, and
    // the end isn't checked against the size. The callers stay between a quarter and three
    // quarters of the sweep.
    const auto from = static_cast<std::size_t>((time - window / 2) * rate);
    const auto to = static_cast<std::size_t>((time + window / 2) * rate);
    int crossings = 0;
    double first = 0.0;
    double last = 0.0;
    for (std::size_t i = from + 1; i < to; ++i) {
        // Zero counts as positive, so a sample that is exactly 0 gives one crossing, not two.
        if ((s[i - 1] < 0.0) == (s[i] < 0.0))
            continue;
        // The signs differ here, so the divisor is never 0. Example: from -0.25 to 0.75 the
        // crossing lies 0.25 of a sample after i - 1.
        const double at = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
        if (crossings == 0)
            first = at;
        last = at;
        ++crossings;
    }
    // Too few crossings for a usable estimate. The 0 makes the caller's ratio 0, which fails its
    // check.
    if (crossings < 3)
        return 0.0;
    // n crossings enclose n - 1 half-periods: 21 crossings over 480 samples at 48000 Hz are 10
    // periods in 0.01 s, so 1000 Hz.
    return (crossings - 1) / (2.0 * (last - first) / rate);
}

TEST_P(WritesASweep, OfTheAskedGainLengthAndRate)
{
    const auto [gainDb, seconds, rate] = GetParam();
    TempDir dir;
    ASSERT_TRUE(xTestSignalWave(dir / "TestSignal.wav", gainDb, seconds, rate));
    const test::SoundData data = test::readSound(dir / "TestSignal.wav");
    EXPECT_EQ(data.rate, static_cast<int>(rate));
    EXPECT_EQ(data.channels, 1);
    EXPECT_EQ(data.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    const std::vector<double>& s = data.interleaved;
    // ASSERT because front() and back() below need a signal that isn't empty.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(std::llround(seconds * rate)));

    // Peak at the gain; silent at both ends (the fades).
    double peak = 0.0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(20.0 * std::log10(peak), gainDb, 0.01);
    EXPECT_LT(std::abs(s.front()), 1e-6);
    // Measured against the peak and looser than the start, as the last sample may still hold a
    // trace of the fade.
    EXPECT_LT(std::abs(s.back()), 1e-3 * peak);

    // Exponential: the frequency grows by the same factor in equal times.
    const double f2 = sweepEndFrequency(rate);
    for (double fraction : {0.25, 0.5, 0.75}) {
        // Halfway in time this is the geometric mean of the start and end frequencies, not their
        // average; a linear sweep would fail here.
        const double expected = kSweepStartHz * std::pow(f2 / kSweepStartHz, fraction);
        // The window spans 2% of the sweep, short enough for the frequency to change little inside
        // it, and is centred on the time tested.
        const double measured = frequencyAround(s, rate, fraction * seconds, 0.02 * seconds);
        EXPECT_NEAR(measured / expected, 1.0, 0.05) << "at " << fraction;
    }
}

// A gain of 0 dB is the upper limit and still allowed; 1 dB is refused in the cases below.
INSTANTIATE_TEST_SUITE_P(Settings, WritesASweep,
                         ::testing::Values(SweepCase{-6.0, 10.0, 44100.0}, SweepCase{0.0, 2.0, 48000.0},
                                           SweepCase{-12.0, 3.0, 96000.0}, SweepCase{-3.0, 1.0, 88200.0}));

// Each case spoils one argument and keeps the others at usable values, so a refusal can be traced
// to that argument.
struct BadSweep {
    const char* name;
    double gainDb;
    double seconds;
    double rate;
};

class RejectsBadSweeps : public ::testing::TestWithParam<BadSweep> {};

TEST_P(RejectsBadSweeps, WithNoFile)
{
    const BadSweep& c = GetParam();
    TempDir dir;
    EXPECT_FALSE(xTestSignalWave(dir / "t.wav", c.gainDb, c.seconds, c.rate));
    // A refusal must come without leaving an empty or partial file behind.
    EXPECT_TRUE(dir.files().empty());
}

// Every ordered comparison with NaN is false, so a range check of the form "below or above the
// limits" lets it through. The NaN cases guard against that.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Arguments, RejectsBadSweeps,
                         ::testing::Values(BadSweep{"gain_above_0", 1.0, 10, 44100},
                                           BadSweep{"gain_far_below", -200.0, 10, 44100},
                                           BadSweep{"gain_nan", kNan, 10, 44100},
                                           BadSweep{"length_zero", -6.0, 0, 44100},
                                           BadSweep{"length_negative", -6.0, -10, 44100},
                                           BadSweep{"length_huge", -6.0, 1e9, 44100},
                                           BadSweep{"length_infinite", -6.0, kInf, 44100},
                                           BadSweep{"rate_zero", -6.0, 10, 0},
                                           BadSweep{"rate_fraction", -6.0, 10, 44100.5},
                                           BadSweep{"rate_huge", -6.0, 10, 1e7},
                                           BadSweep{"rate_nan", -6.0, 10, kNan}),
                         [](const auto& p) { return std::string(p.param.name); });

// The arguments are good here, so the failure comes from the path, whose parent directory doesn't
// exist.
TEST(TestSignal, FailedWriteLeavesNoFile)
{
    TempDir dir;
    EXPECT_FALSE(xTestSignalWave(dir / "missing" / "t.wav", -6.0, 10.0, 44100.0));
    EXPECT_TRUE(dir.files().empty());
}

}  // namespace
}  // namespace irr::signal
