// Normalisation: the reference noise through the IR at the asked RMS level.
#include "signal/SignalLibrary.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace irr::signal {
namespace {

// The level measured the slow, obvious way: the noise period (44,100 samples)
// repeated, played through the IR by direct convolution, RMS over one period in
// the steady state.
double directLevelDb(const std::vector<double>& ir, const std::vector<double>& ndata)
{
    constexpr std::size_t period = 44100;
    double sum = 0.0;
    for (std::size_t n = 0; n < period; ++n) {
        double y = 0.0;
        for (std::size_t k = 0; k < ir.size(); ++k)
            y += ir[k] * ndata[(n + period * 8 - k) % period];
        sum += y * y;
    }
    return 10.0 * std::log10(sum / static_cast<double>(period));
}

struct LevelCase {
    const char* name;
    std::function<std::vector<double>()> make;
    double levelDb;
};

class NormalizesTo : public ::testing::TestWithParam<LevelCase> {};

TEST_P(NormalizesTo, TheAskedNoiseLevel)
{
    const std::vector<double> ndata = test::nDataBuffer();
    std::vector<double> ir = GetParam().make();
    const std::vector<double> before = ir;
    ASSERT_TRUE(xNormalize(ir, ndata, GetParam().levelDb));
    EXPECT_NEAR(directLevelDb(ir, ndata), GetParam().levelDb, 1e-6) << GetParam().name;
    // Only the level changes.
    const double gain = ir[0] / before[0];
    for (std::size_t i = 0; i < ir.size(); ++i)
        ASSERT_NEAR(ir[i], before[i] * gain, 1e-12 * std::abs(gain)) << "at " << i;
}

std::vector<double> impulse(double value)
{
    std::vector<double> ir(64, 0.0);
    ir[0] = value;
    return ir;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NormalizesTo,
    ::testing::Values(LevelCase{"unit_impulse_minus18", [] { return impulse(1.0); }, -18.0},
                      LevelCase{"loud_impulse_minus18", [] { return impulse(40.0); }, -18.0},
                      LevelCase{"decaying_noise_minus18", [] { return test::decayingNoiseIr(200, 40.0, 9); }, -18.0},
                      LevelCase{"eq_minus6", [] {
                                    std::vector<double> ir = impulse(1.0);
                                    ir.resize(256);
                                    return test::testEq(48000.0).filter(ir);
                                }, -6.0},
                      LevelCase{"three_taps_minus30", [] { return std::vector<double>{0.5, -0.25, 0.125}; }, -30.0}),
    [](const auto& p) { return std::string(p.param.name); });

// Uniform noise in [-1, 1) has an RMS of 1/sqrt(3) (-4.77 dB): an impulse is
// scaled by about -13.2 dB to reach -18 dB.
TEST(Normalize, ScalesAUnitImpulseByTheNoiseLevel)
{
    std::vector<double> ir(kIrSampleCount, 0.0);
    ir[0] = 1.0;
    ASSERT_TRUE(xNormalize(ir, test::nDataBuffer(), kUploadLevelDb));
    EXPECT_NEAR(20.0 * std::log10(ir[0]), -18.0 + 4.77, 0.05);
}

// The 3,900 zeros that pad the buffer do not count.
TEST(Normalize, TrailingZerosOfTheReferenceDoNotChangeTheLevel)
{
    const std::vector<double> padded = test::nDataBuffer();
    const std::vector<double> exact(padded.begin(), padded.begin() + 44100);
    std::vector<double> a = test::decayingNoiseIr(kIrSampleCount, 500.0, 4);
    std::vector<double> b = a;
    ASSERT_TRUE(xNormalize(a, padded, -18.0));
    ASSERT_TRUE(xNormalize(b, exact, -18.0));
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-12);
}

TEST(Normalize, SilenceIsLeftUnchanged)
{
    std::vector<double> ir(kIrSampleCount, 0.0);
    EXPECT_FALSE(xNormalize(ir, test::nDataBuffer(), -18.0));
    EXPECT_TRUE(std::all_of(ir.begin(), ir.end(), [](double v) { return v == 0.0; }));

    std::vector<double> some = test::noise(kIrSampleCount, 8);
    const std::vector<double> before = some;
    EXPECT_FALSE(xNormalize(some, std::vector<double>(48000, 0.0), -18.0));
    EXPECT_EQ(some, before);
}

}  // namespace
}  // namespace irr::signal
