// Minimum phase: same magnitude, energy first, idempotent.
#include "SignalTestSupport.h"
#include "signal/SignalLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace irr::signal {
namespace {

struct IrCase {
    const char* name;
    std::function<std::vector<double>()> make;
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
        {"impulse_at_0", [] { return delayedImpulse(0, 1.0); }},
        {"impulse_at_37", [] { return delayedImpulse(37, 1.0); }},
        {"impulse_at_4000", [] { return delayedImpulse(4000, 0.25); }},
        {"cabinet_like", [] { return test::decayingNoiseIr(kIrSampleCount, 400.0, 5); }},
        {"eq_delayed_by_300", [] { return eqIr(300); }},
        {"mixed_phase", [] { return mixedPhaseIr(); }},
    };
    return cases;
}

class MinimumPhaseProperty : public ::testing::TestWithParam<IrCase> {};

// The magnitude response stays within 0.05 dB wherever the input is within
// 60 dB of its peak.
TEST_P(MinimumPhaseProperty, KeepsTheMagnitude)
{
    const std::vector<double> input = GetParam().make();
    std::vector<double> output = input;
    xMPT(output);
    constexpr std::size_t n = 4 * kIrSampleCount;
    const auto in = test::magnitudeSpectrum(input, n);
    const auto out = test::magnitudeSpectrum(output, n);
    const double peak = *std::max_element(in.begin(), in.end());
    double worst = 0.0;
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (in[k] < peak * 1e-3)
            continue;
        worst = std::max(worst, std::abs(20.0 * std::log10(out[k] / in[k])));
    }
    EXPECT_LT(worst, 0.05) << GetParam().name;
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
        ASSERT_GE(outputSoFar, inputSoFar - 1e-6 * total) << GetParam().name << " at " << i;
    }
}

TEST_P(MinimumPhaseProperty, IsIdempotent)
{
    std::vector<double> once = GetParam().make();
    xMPT(once);
    std::vector<double> twice = once;
    xMPT(twice);
    const double peak = std::abs(*std::max_element(once.begin(), once.end(),
                                                   [](double a, double b) { return std::abs(a) < std::abs(b); }));
    for (std::size_t i = 0; i < once.size(); ++i)
        ASSERT_NEAR(twice[i], once[i], 1e-4 * peak) << GetParam().name << " at " << i;
}

INSTANTIATE_TEST_SUITE_P(Irs, MinimumPhaseProperty, ::testing::ValuesIn(irCases()),
                         [](const auto& p) { return std::string(p.param.name); });

struct ImpulseCase {
    std::size_t delay;
    double value;
};

class DelayedImpulse : public ::testing::TestWithParam<ImpulseCase> {};

// A delayed impulse comes back at sample 0 with its height and sign.
TEST_P(DelayedImpulse, ComesBackAtZero)
{
    const auto [delay, value] = GetParam();
    std::vector<double> ir = delayedImpulse(delay, value);
    xMPT(ir);
    EXPECT_NEAR(ir[0], value, 1e-9);
    for (std::size_t i = 1; i < ir.size(); ++i)
        ASSERT_NEAR(ir[i], 0.0, 1e-9) << "at " << i;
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
    EXPECT_NEAR(broken[0], 1.0, 1e-9);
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
