// Matching and convolution: the IR that the result spectrum describes, and the
// files exported from it.
#include "signal/ir/MultiratePack.h"
#include "signal/SignalLibrary.h"
#include "signal/dsp/Fft.h"
#include "signal/spectra/IrDesign.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <functional>

namespace irr::signal {
namespace {

using test::TempDir;

// The x functions work on one matcher shared by the whole process, so SetUp resets it before each
// test; otherwise a spectrum loaded by an earlier test would still count as present.
class MatcherTest : public ::testing::Test {
protected:
    void SetUp() override { xInitMatcher(); }

    // Writes the samples to a file named after the spectrum number (s0.wav, s1.wav) and loads it
    // from there; tests that list the folder expect these names. A failed ASSERT returns from this
    // helper only, so the test itself runs on.
    void load(int spectrum, const std::vector<double>& samples, int rate = 48000, int blockItem = 0)
    {
        const auto file = dir / ("s" + std::to_string(spectrum) + ".wav");
        test::writeMono(file, samples, rate, "double");
        ASSERT_EQ(xLoadWave2Spectrum(file, spectrum, blockItem), 1);
    }

    // Sizes both buffers from the current result length, so call it after a successful xMatching
    // or xConvolve; a cleared result gives an empty vector, over which a checking loop passes
    // without checking anything.
    std::vector<double> resultLevels(std::vector<double>* frequencies = nullptr)
    {
        const auto n = static_cast<std::size_t>(xGetSpectrumsLength(kSpectrumResult));
        std::vector<double> levels(n), f(n);
        xGetSpectrumAmplFreq(kSpectrumResult, levels, f, 0, 0);
        if (frequencies != nullptr)
            *frequencies = f;
        return levels;
    }

    TempDir dir;
};

// A recording matched to itself needs no correction: a unit impulse.
struct SelfCase {
    const char* name;
    std::size_t length;
    int rate;
    int blockItem;
};

// MatcherTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MatchToItself : public MatcherTest, public ::testing::WithParamInterface<SelfCase> {};

TEST_P(MatchToItself, GivesAUnitImpulse)
{
    const SelfCase& c = GetParam();
    const std::vector<double> recording = test::noise(c.length, 40);
    load(kSpectrumI, recording, c.rate, c.blockItem);
    load(kSpectrumII, recording, c.rate, c.blockItem);
    // The ratio of equal spectra is 1 whichever one is the target, so both directions must give
    // the same impulse.
    for (int direction : {0, 1}) {
        ASSERT_TRUE(xMatching(direction));
        // Reads the IR from the shared matcher in memory, so no export step can add rounding or a
        // level change.
        const std::vector<double> ir = sharedToneMatcher().resultIr();
        ASSERT_EQ(ir.size(), kIrSampleCount);
        // The impulse has to sit at index 0: a correct magnitude with a delay would pass the level
        // check below but fail here.
        EXPECT_NEAR(ir[0], 1.0, 1e-9);
        for (std::size_t i = 1; i < ir.size(); ++i)
            ASSERT_NEAR(ir[i], 0.0, 1e-9) << "at " << i;
        for (double level : resultLevels())
            ASSERT_NEAR(level, 0.0, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, MatchToItself,
                         ::testing::Values(SelfCase{"welch_recording", 96000, 48000, 0},
                                           SelfCase{"ir_44k1", 3000, 44100, 0},
                                           SelfCase{"welch_block_2048", 40000, 96000, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// II is I through a known EQ: matching I to II finds that EQ (and II to I its
// inverse) within 0.5 dB from 50 Hz to 15 kHz, in the spectrum of the IR.
struct EqCase {
    const char* name;
    std::function<std::vector<double>()> source;
    int rate;
};

class RecoversAKnownEq : public MatcherTest, public ::testing::WithParamInterface<EqCase> {};

TEST_P(RecoversAKnownEq, WithinHalfADecibel)
{
    const EqCase& c = GetParam();
    const std::vector<double> source = c.source();
    const test::Eq eq = test::testEq(c.rate);
    load(kSpectrumI, source, c.rate);
    load(kSpectrumII, eq.filter(source), c.rate);
    for (int direction : {0, 1}) {
        ASSERT_TRUE(xMatching(direction));
        std::vector<double> frequencies;
        const std::vector<double> levels = resultLevels(&frequencies);
        // Keeps the largest error and its frequency, so a failure reports one line per direction
        // instead of one per point.
        double worst = 0.0;
        double worstAt = 0.0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (frequencies[i] < 50.0 || frequencies[i] > 15000.0)
                continue;
            // Swapping source and target inverts the gain, which in decibels is a change of sign:
            // where the EQ gives +6 dB, direction 1 must show -6 dB.
            const double expected = (direction == 0 ? 1.0 : -1.0) * eq.gainDb(frequencies[i], c.rate);
            if (std::abs(levels[i] - expected) > worst) {
                worst = std::abs(levels[i] - expected);
                worstAt = frequencies[i];
            }
        }
        EXPECT_LT(worst, 0.5) << c.name << " direction " << direction << " worst at " << worstAt << " Hz";
    }
}

std::vector<double> cabinet()
{
    std::vector<double> ir = test::decayingNoiseIr(6000, 500.0, 41);
    return ir;
}

// Both noise sources last 3 seconds (144000 / 48000 and 132300 / 44100); the cabinet is a decaying
// IR of 6000 samples, or 0.125 seconds.
INSTANTIATE_TEST_SUITE_P(Sources, RecoversAKnownEq,
                         ::testing::Values(EqCase{"noise_recording_48k", [] { return test::noise(144000, 42); }, 48000},
                                           EqCase{"noise_recording_44k1", [] { return test::noise(132300, 43); }, 44100},
                                           EqCase{"cabinet_ir", cabinet, 48000}),
                         [](const auto& p) { return std::string(p.param.name); });

// Convolving with a unit impulse gives the other spectrum back.
TEST_F(MatcherTest, ConvolvingWithAnImpulseReturnsTheOtherSpectrum)
{
    std::vector<double> impulse(2000, 0.0);
    impulse[0] = 1.0;
    // Filtering a unit impulse turns this buffer into the EQ's own impulse response, so its
    // spectrum is the EQ curve that eq.gainDb gives.
    std::vector<double> eqIr(8000, 0.0);
    eqIr[0] = 1.0;
    const test::Eq eq = test::testEq(48000.0);
    eqIr = eq.filter(eqIr);
    for (int impulseSide : {kSpectrumI, kSpectrumII}) {
        // SetUp ran once for the whole test; this clears the first pass's spectra before the sides
        // are swapped.
        xInitMatcher();
        load(impulseSide, impulse);
        // Picks the other spectrum, which relies on kSpectrumI and kSpectrumII being 0 and 1.
        load(1 - impulseSide, eqIr);
        // The expected curve does not depend on the direction, unlike in matching, where the sign
        // flips.
        for (int direction : {0, 1}) {
            ASSERT_TRUE(xConvolve(direction));
            std::vector<double> frequencies;
            const std::vector<double> levels = resultLevels(&frequencies);
            double worst = 0.0;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                if (frequencies[i] >= 50.0 && frequencies[i] <= 15000.0)
                    worst = std::max(worst, std::abs(levels[i] - eq.gainDb(frequencies[i], 48000.0)));
            }
            EXPECT_LT(worst, 0.5) << "impulse as " << impulseSide << ", direction " << direction;
        }
    }
}

TEST_F(MatcherTest, NeedsBothSpectra)
{
    load(kSpectrumI, test::noise(5000, 1));
    EXPECT_FALSE(xMatching(0));
    EXPECT_FALSE(xConvolve(1));
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumResult), 0);
    load(kSpectrumII, test::noise(5000, 2));
    // Both spectra are present now, so it is the direction that is refused: only 0 and 1 are used
    // as valid ones here.
    EXPECT_FALSE(xMatching(2));
    ASSERT_TRUE(xMatching(0));
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumResult), static_cast<int>(kResultBlock / 2));
    // Clearing the result must also disable the export: the save below has to fail without
    // creating a file.
    xSetSpectrumsLength(kSpectrumResult, 0);
    EXPECT_EQ(xGetSpectrumsLength(kSpectrumResult), 0);
    EXPECT_FALSE(xSaveMatchingWave(dir / "m.wav", 8192, 32, true));
    EXPECT_FALSE(std::filesystem::exists(dir / "m.wav"));
}

// A source with no energy above 8 kHz: the correction does not boost there
// beyond the mid-band level, however much the target has.
TEST_F(MatcherTest, DoesNotBoostWhereTheSourceHasNoEnergy)
{
    const std::vector<double> wide = test::noise(1u << 17, 50);
    // The transform spans all 131072 samples at once, so each bin is 48000 / 131072, about 0.37
    // Hz, wide.
    const RealFft& fft = RealFft::ofSize(wide.size());
    RealBuffer time(wide.size());
    std::copy(wide.begin(), wide.end(), time.data());
    ComplexBuffer bins(fft.bins());
    fft.forward(time, bins);
    for (std::size_t k = 0; k < fft.bins(); ++k) {
        // The cut falls at 8000 / 0.366, so bins from 21846 up are zeroed and those below are left
        // untouched.
        if (static_cast<double>(k) * 48000.0 / static_cast<double>(wide.size()) > 8000.0)
            bins[k] = 0.0;
    }
    fft.inverse(bins, time);
    std::vector<double> narrow(time.data(), time.data() + wide.size());
    // The inverse transform does not scale, so its output is 131072 times too large; without this
    // division the passband would not sit at 0 dB against the wide noise.
    for (double& v : narrow)
        v /= static_cast<double>(wide.size());
    load(kSpectrumI, narrow);
    load(kSpectrumII, wide);
    ASSERT_TRUE(xMatching(0));
    std::vector<double> frequencies;
    const std::vector<double> levels = resultLevels(&frequencies);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Checks start 1 kHz above the cut and stop 2 kHz below it, which leaves the transition
        // around 8 kHz untested. Below it both spectra are equal, hence 0 dB; above it a plain
        // target-to-source ratio would be enormous.
        if (frequencies[i] > 9000.0) {
            ASSERT_LT(levels[i], 0.5) << frequencies[i] << " Hz";
        }
        if (frequencies[i] > 200.0 && frequencies[i] < 6000.0) {
            ASSERT_NEAR(levels[i], 0.0, 0.5) << frequencies[i] << " Hz";
        }
    }
}

// The exported files: the matched level, or peak at 0 dB; 24-bit clips.
struct ExportCase {
    const char* name;
    int bits;
    bool normalise;
    int format;
    // First sample of the exported file, where the impulse sits; full scale is 1.0.
    double expectedFirst;
};

class ExportsTheResult : public MatcherTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportsTheResult, AtTheAskedLevelAndDepth)
{
    const ExportCase& c = GetParam();
    // II is I four times louder (+12 dB): the matched IR is an impulse of 4.
    const std::vector<double> recording = test::noise(96000, 60);
    // Holds the recording at a quarter of its level and is loaded as I, so matching it to II needs
    // a gain of 1 / 0.25 = 4, or 12.04 dB.
    std::vector<double> louder = recording;
    for (double& v : louder)
        v *= 0.25;
    load(kSpectrumI, louder);
    load(kSpectrumII, recording);
    ASSERT_TRUE(xMatching(0));
    ASSERT_TRUE(xSaveMatchingWave(dir / "m.wav", 8192, c.bits, c.normalise));
    const test::SoundData data = test::readSound(dir / "m.wav");
    EXPECT_EQ(data.rate, 48000);
    EXPECT_EQ(data.channels, 1);
    EXPECT_EQ(data.format, SF_FORMAT_WAV | c.format);
    ASSERT_EQ(data.interleaved.size(), 8192u);
    // The largest 24-bit value is 1 - 2^-23, about 1.2e-7 short of full scale, so the tolerance
    // has to be wider than that for the PCM cases.
    EXPECT_NEAR(data.interleaved[0], c.expectedFirst, 1e-6) << c.name;
    EXPECT_NEAR(data.interleaved[1], 0.0, 1e-6);
}

// Float can store the matched peak of 4.0 as it is; 24-bit PCM cannot go past full scale, so the
// same IR is clipped to 1.0 there. With normalising on, both formats peak at 1.0.
INSTANTIATE_TEST_SUITE_P(Formats, ExportsTheResult,
                         ::testing::Values(ExportCase{"float_matched", 32, false, SF_FORMAT_FLOAT, 4.0},
                                           ExportCase{"float_0dB", 32, true, SF_FORMAT_FLOAT, 1.0},
                                           ExportCase{"pcm24_0dB", 24, true, SF_FORMAT_PCM_24, 1.0},
                                           ExportCase{"pcm24_matched_clips", 24, false, SF_FORMAT_PCM_24, 1.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MatcherTest, RejectsBadExportArguments)
{
    load(kSpectrumI, test::noise(5000, 1));
    load(kSpectrumII, test::noise(5000, 2));
    ASSERT_TRUE(xMatching(0));
    // Three refusals: a depth of 16 bits, a length of zero, and a folder that does not exist. The
    // listing afterwards shows that none of them left a file or created the folder.
    EXPECT_FALSE(xSaveMatchingWave(dir / "a.wav", 8192, 16, true));
    EXPECT_FALSE(xSaveMatchingWave(dir / "b.wav", 0, 32, true));
    EXPECT_FALSE(xSaveMatchingWave(dir / "missing" / "c.wav", 8192, 32, true));
    EXPECT_TRUE(dir.files() == (std::vector<std::string>{"s0.wav", "s1.wav"}));
}

// One file per common rate, each as long in time as the 8,192 samples at
// 48 kHz, all the same IR (same response, same loudness).
TEST_F(MatcherTest, PackHasOneFilePerRateOfTheSameDuration)
{
    const test::Eq eq = test::testEq(48000.0);
    const std::vector<double> recording = test::noise(96000, 70);
    load(kSpectrumI, recording);
    load(kSpectrumII, eq.filter(recording));
    ASSERT_TRUE(xMatching(0));
    ASSERT_TRUE(xSaveMatchingWavePack(dir / "Match.wav"));
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"Match_176k4.wav", "Match_192k.wav", "Match_44k1.wav",
                                                     "Match_48k.wav", "Match_88k2.wav", "Match_96k.wav", "s0.wav",
                                                     "s1.wav"}));
    double levelAt1kAt48k = 0.0;
    double loudestPeak = 0.0;
    // 48000 must stay first: its pass sets levelAt1kAt48k, which the later rates are compared
    // with.
    for (int rate : {48000, 44100, 88200, 96000, 176400, 192000}) {
        const test::SoundData data = test::readSound(packMemberPath(dir / "Match.wav", rate));
        double peak = 0.0;
        for (double v : data.interleaved)
            peak = std::max(peak, std::abs(v));
        // No single member has to reach full scale, only the loudest of them, as checked after the
        // loop. Normalising each file on its own could break the equal level at 1 kHz.
        EXPECT_LE(peak, 1.0 + 1e-6) << rate;
        loudestPeak = std::max(loudestPeak, peak);
        EXPECT_EQ(data.rate, rate);
        EXPECT_EQ(data.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        // The length scales with the rate and is rounded: 44100 gives 7526.4, so 7526 samples, and
        // 96000 gives 16384.
        EXPECT_EQ(data.interleaved.size(), static_cast<std::size_t>(std::llround(8192.0 * rate / 48000.0)));
        // Same curve at every rate: the EQ's 1 kHz boost over its 100 Hz level.
        const auto magnitude = test::magnitudeSpectrum(data.interleaved, 1u << 17);
        // Level in dB at the bin nearest to f. The bin depends on the file's rate: 1 kHz is bin
        // 2731 at 48000 but 2972 at 44100.
        auto at = [&](double f) {
            return 20.0 * std::log10(magnitude[static_cast<std::size_t>(std::lround(f * (1u << 17) / rate))]);
        };
        // Taking the difference of two levels cancels the overall gain of the pack, so only the
        // shape of the curve is compared.
        EXPECT_NEAR(at(1000.0) - at(100.0), eq.gainDb(1000.0, 48000.0) - eq.gainDb(100.0, 48000.0), 0.5)
            << rate;
        // And as loud through it: the same gain at 1 kHz as the 48 kHz member.
        if (rate == 48000)
            levelAt1kAt48k = at(1000.0);
        EXPECT_NEAR(at(1000.0), levelAt1kAt48k, 0.1) << rate;
        // Nothing above the 48 kHz source's band.
        if (rate > 48000) {
            // 0.4 of the rate lies above 24 kHz for each of these files (35280 Hz at 88200) and
            // still below their own Nyquist limit.
            EXPECT_LT(at(0.4 * rate), at(1000.0) - 60.0) << rate;
        }
    }
    EXPECT_NEAR(loudestPeak, 1.0, 1e-6);  // the pack peaks at 0 dBFS
}

TEST_F(MatcherTest, FailedPackLeavesNoFile)
{
    load(kSpectrumI, test::noise(5000, 1));
    load(kSpectrumII, test::noise(5000, 2));
    ASSERT_TRUE(xMatching(0));
    // One member's name is taken by a folder: the whole pack fails.
    std::filesystem::create_directory(dir / "Match_96k.wav");
    EXPECT_FALSE(xSaveMatchingWavePack(dir / "Match.wav"));
    // The folder itself is listed, but no other member is: whatever was written before the failure
    // must be gone as well.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"Match_96k.wav", "s0.wav", "s1.wav"}));
}

}  // namespace
}  // namespace irr::signal
