// Minimum phase: same magnitude, energy first, idempotent.
#include "signal/SignalLibrary.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace irr::signal {
namespace {

struct IrCase {
    const char* name;
    std::function<std::vector<double>()> make;
    // Smooth responses keep their magnitude bin by bin too; recorded ones only
    // over 1/24 octave (the cepstrum's aliasing moves single deep bins).
    bool binByBin;
};

std::vector<double> delayedImpulse(std::size_t delay, double value)
{
    std::vector<double> ir(kIrSampleCount, 0.0);
    ir[delay] = value;
    return ir;
}

std::vector<double> eqIr(std::size_t delay)
{
    std::vector<double> impulse = delayedImpulse(delay, 1.0);
    return test::testEq(48000.0).filter(impulse);
}

// Mixed phase: a reflection stronger than the direct sound, over a tail.
std::vector<double> mixedPhaseIr()
{
    std::vector<double> ir = test::decayingNoiseIr(kIrSampleCount, 600.0, 11);
    ir[40] += 1.5;
    return ir;
}

const std::vector<IrCase>& irCases()
{
    static const std::vector<IrCase> cases = {
        {"impulse_at_0", [] { return delayedImpulse(0, 1.0); }, true},
        {"impulse_at_37", [] { return delayedImpulse(37, 1.0); }, true},
        {"impulse_at_4000", [] { return delayedImpulse(4000, 0.25); }, true},
        {"eq_delayed_by_300", [] { return eqIr(300); }, true},
        {"cabinet_like", [] { return test::decayingNoiseIr(kIrSampleCount, 400.0, 5); }, false},
        {"mixed_phase", [] { return mixedPhaseIr(); }, false},
        {"long_tail", [] { return test::decayingNoiseIr(kIrSampleCount, 3000.0, 6); }, false},
        // Noise that fades only by about 18 dB over the whole IR.
        {"noise_like", [] { return test::decayingNoiseIr(kIrSampleCount, 4000.0, 7); }, false},
    };
    return cases;
}

class MinimumPhaseProperty : public ::testing::TestWithParam<IrCase> {};

// Power of each 1/24-octave band from 20 Hz to 20 kHz (at 48 kHz) of a
// magnitude spectrum on n/2 + 1 bins.
std::vector<double> bandPowers(const std::vector<double>& magnitude, std::size_t n)
{
    std::vector<double> bands;
    const double binHz = 48000.0 / static_cast<double>(n);
    for (double low = 20.0; low < 20000.0; low *= std::pow(2.0, 1.0 / 24.0)) {
        const auto first = static_cast<std::size_t>(std::ceil(low / binHz));
        const auto last = static_cast<std::size_t>(std::floor(low * std::pow(2.0, 1.0 / 24.0) / binHz));
        double power = 0.0;
        for (std::size_t k = first; k <= last; ++k)
            power += magnitude[k] * magnitude[k];
        bands.push_back(power);
    }
    return bands;
}

// Worst difference in dB where the input lies within 60 dB of its peak.
double worstDifferenceDb(const std::vector<double>& in, const std::vector<double>& out, double powerRatio)
{
    const double peak = *std::max_element(in.begin(), in.end());
    double worst = 0.0;
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (in[k] > 0.0 && in[k] >= peak * powerRatio)
            worst = std::max(worst, std::abs(10.0 * std::log10(out[k] / in[k])));
    }
    return worst;
}

// The magnitude response over 1/24 octave stays within 0.05 dB wherever the
// input is within 60 dB of its peak; smooth responses hold that on every bin.
TEST_P(MinimumPhaseProperty, KeepsTheMagnitude)
{
    const std::vector<double> input = GetParam().make();
    std::vector<double> output = input;
    xMPT(output);
    constexpr std::size_t n = 8 * kIrSampleCount;
    const auto in = test::magnitudeSpectrum(input, n);
    const auto out = test::magnitudeSpectrum(output, n);
    EXPECT_LT(worstDifferenceDb(bandPowers(in, n), bandPowers(out, n), 1e-6), 0.05) << GetParam().name;
    if (GetParam().binByBin) {
        std::vector<double> inPower(in.size()), outPower(out.size());
        for (std::size_t k = 0; k < in.size(); ++k) {
            inPower[k] = in[k] * in[k];
            outPower[k] = out[k] * out[k];
        }
        EXPECT_LT(worstDifferenceDb(inPower, outPower, 1e-6), 0.05) << GetParam().name;
    }
}

// Of all signals with one magnitude response the minimum-phase one has the
// most energy in every first n samples.
TEST_P(MinimumPhaseProperty, MovesEnergyToTheFront)
{
    const std::vector<double> input = GetParam().make();
    std::vector<double> output = input;
    xMPT(output);
    double total = 0.0;
    for (double v : input)
        total += v * v;
    double inputSoFar = 0.0;
    double outputSoFar = 0.0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        inputSoFar += input[i] * input[i];
        outputSoFar += output[i] * output[i];
        // The cepstrum's aliasing leaves a little energy past the IR's end.
        ASSERT_GE(outputSoFar, inputSoFar - 1e-4 * total) << GetParam().name << " at " << i;
    }
}

// A second pass changes next to nothing: what the first one dropped past the
// IR's end (its aliasing) is all it has to make up for.
TEST_P(MinimumPhaseProperty, IsIdempotent)
{
    std::vector<double> once = GetParam().make();
    xMPT(once);
    std::vector<double> twice = once;
    xMPT(twice);
    double peak = 0.0;
    double worst = 0.0;
    for (std::size_t i = 0; i < once.size(); ++i) {
        peak = std::max(peak, std::abs(once[i]));
        worst = std::max(worst, std::abs(twice[i] - once[i]));
    }
    EXPECT_LT(worst, 1e-3 * peak) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Irs, MinimumPhaseProperty, ::testing::ValuesIn(irCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// IR classes as players' files bring them, each with ten seeds of its noise.
struct SeededClass {
    const char* name;
    double decaySamples;  // of the noise under the direct peak
    double dcOffset;      // added over the whole IR
    double extraPeak;     // a reflection at sample 40 (mixed phase), 0 for none
};

struct SeededCase {
    SeededClass kind;
    std::uint64_t seed;
};

std::vector<SeededCase> seededCases()
{
    const SeededClass kinds[] = {
        {"cabinet_like", 400.0, 0.0, 0.0},
        {"mixed_phase", 600.0, 0.0, 1.5},
        {"long_tail", 3000.0, 0.0, 0.0},
        {"noise_fading_18dB", 4000.0, 0.0, 0.0},  // exp(-8192 / 4000): -17.8 dB
        {"dc_offset_0_02", 400.0, 0.02, 0.0},
        {"dc_offset_0_001", 400.0, 0.001, 0.0},
        {"dc_offset_0_02_long_tail", 3000.0, 0.02, 0.0},
    };
    std::vector<SeededCase> cases;
    for (const SeededClass& kind : kinds) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed)
            cases.push_back({kind, seed});
    }
    return cases;
}

class MinimumPhaseSeeds : public ::testing::TestWithParam<SeededCase> {};

// Within 0.05 dB over 1/24 octave wherever the input is within 60 dB of its
// peak, for every seed: also where the response has zeros close to the unit
// circle (a DC offset under the whole IR, noise that fades only 18 dB), whose
// cepstrum is longer than a fixed padding gives room for.
TEST_P(MinimumPhaseSeeds, KeepsTheMagnitudeOverOneTwentyFourthOctave)
{
    const SeededCase& c = GetParam();
    std::vector<double> input = test::decayingNoiseIr(kIrSampleCount, c.kind.decaySamples, c.seed);
    input[40] += c.kind.extraPeak;
    for (double& v : input)
        v += c.kind.dcOffset;
    std::vector<double> output = input;
    xMPT(output);
    for (std::size_t n : {16 * kIrSampleCount, 32 * kIrSampleCount}) {
        const auto in = test::magnitudeSpectrum(input, n);
        const auto out = test::magnitudeSpectrum(output, n);
        EXPECT_LT(worstDifferenceDb(bandPowers(in, n), bandPowers(out, n), 1e-6), 0.05) << "grid " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(ClassesAndSeeds, MinimumPhaseSeeds, ::testing::ValuesIn(seededCases()),
                         [](const auto& p) { return std::string(p.param.kind.name) + "_seed" + std::to_string(p.param.seed); });

struct ImpulseCase {
    std::size_t delay;
    double value;
};

class DelayedImpulse : public ::testing::TestWithParam<ImpulseCase> {};

// A delayed impulse comes back at sample 0 with its height and sign (to the
// single precision the cepstrum is computed in).
TEST_P(DelayedImpulse, ComesBackAtZero)
{
    const auto [delay, value] = GetParam();
    std::vector<double> ir = delayedImpulse(delay, value);
    xMPT(ir);
    EXPECT_NEAR(ir[0], value, 1e-6);
    for (std::size_t i = 1; i < ir.size(); ++i)
        ASSERT_NEAR(ir[i], 0.0, 1e-6) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P(Delays, DelayedImpulse,
                         ::testing::Values(ImpulseCase{0, 1.0}, ImpulseCase{1, 1.0}, ImpulseCase{100, 0.5},
                                           ImpulseCase{8191, 1.0}, ImpulseCase{250, -0.75}));

TEST(MinimumPhase, SilenceAndNonFiniteValuesGiveZeros)
{
    std::vector<double> silence(kIrSampleCount, 0.0);
    xMPT(silence);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](double v) { return v == 0.0; }));

    std::vector<double> broken(kIrSampleCount, 0.0);
    broken[5] = std::nan("");
    broken[9] = 1.0;
    xMPT(broken);
    EXPECT_NEAR(broken[0], 1.0, 1e-6);
    EXPECT_TRUE(std::all_of(broken.begin(), broken.end(), [](double v) { return std::isfinite(v); }));
}

// Far longer than any IR: left as it is rather than planning an FFT that does
// not fit in memory.
TEST(MinimumPhase, OverlongSignalIsLeftAsItIs)
{
    std::vector<double> signal(524289, 0.0);
    signal[10] = 1.0;
    xMPT(signal);
    EXPECT_EQ(signal[10], 1.0);
    EXPECT_EQ(signal[0], 0.0);
}

}  // namespace
}  // namespace irr::signal
