// Every knob grid of the editor window must give back, through the display,
// exactly the grid value a page writes into it; otherwise a refill of a page
// shows (and the next edit stores) a neighbouring value.
#include "controls/KnobCore.h"
#include "controls/KnobRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace irr::controls {
namespace {

struct Grid {
    const char* knobs;
    float kMin;
    float kMax;
    float kStep;
};

// The grids of the window's rotary knobs.
const Grid kRotaryGrids[] = {
    {"mixes, levels, depths, reverb", 0, 100, 1},
    {"gate thresholds", -100, 0, 1},
    {"gate releases", 0, 2000, 1},
    {"low and high cuts", 0, 39, 1},
    {"quality", 0, 4, 1},
    {"quad quality", 0, 3, 1},
    {"duo quality", 0, 40, 10},
    {"compressor ratio", 1, 20, 1},
    {"chorus rate", 0.01f, 24, 0.01f},
    {"tremolo rate", 0, 24, 0.01f},
    {"stereo delay times", 0, 92, 1},
    {"four-tap delay times", 0, 107, 1},
    {"delay modulation rate", 0, 2, 0.01f},
    {"switch and release times", 25, 250, 1},
    {"ducking attenuation (downwards)", 0, -50, 1},
    {"ducking attenuation (negative step)", 0, -50, -1},
};

// The grid point n as the display computes it.
float gridDisplay(const Grid& g, double n)
{
    const float offset = single(n * static_cast<double>(g.kStep));
    return round3(single(static_cast<double>(g.kMin) + static_cast<double>(offset)));
}

// Values a page may write for grid point n: the value computed in double and
// stored as single, the same sum done in single precision, and, for the
// hundredths grids, a stored word divided by 100 (how rates come back from a preset).
std::vector<float> writtenForms(const Grid& g, double n)
{
    std::vector<float> forms;
    forms.push_back(single(static_cast<double>(g.kMin) + n * static_cast<double>(g.kStep)));
    forms.push_back(g.kMin + static_cast<float>(n) * g.kStep);
    if (g.kStep == 0.01f) {
        const double hundredths = std::round((static_cast<double>(g.kMin) + n * 0.01) * 100.0);
        forms.push_back(single(hundredths / 100.0));
    }
    return forms;
}

TEST(KnobGridRoundTrip, EveryRotaryGridValueComesBack)
{
    for (const Grid& g : kRotaryGrids) {
        RotaryKnobCore core;
        core.setKMax(g.kMax);
        core.setKMin(g.kMin);
        core.setKStep(g.kStep);
        const double steps = std::round((static_cast<double>(g.kMax) - g.kMin) / g.kStep);
        const double direction = steps < 0 ? -1.0 : 1.0;
        int failures = 0;
        for (double i = 0; i <= std::fabs(steps) && failures < 5; ++i) {
            const double n = direction * i;
            for (float written : writtenForms(g, n)) {
                core.setKvalue(written);
                if (core.kvalue() != gridDisplay(g, n)) {
                    ++failures;
                    ADD_FAILURE() << g.knobs << ": wrote " << written << ", shows " << core.kvalue();
                }
            }
        }
    }
}

TEST(KnobGridRoundTrip, TwentyOnTheChorusRateStaysTwenty)
{
    RotaryKnobCore core;
    core.setKMax(24.0f);
    core.setKMin(0.01f);
    core.setKStep(0.01f);
    core.setValueType(KnobValueType::Float);
    core.setKvalue(20.0f);
    EXPECT_FLOAT_EQ(core.kvalue(), 20.0f);
    EXPECT_EQ(core.text(), "20.00");
    core.setKvalue(23.99f);
    EXPECT_FLOAT_EQ(core.kvalue(), 23.99f);
}

TEST(KnobGridRoundTrip, EveryPanGridValueComesBack)
{
    for (float kMax : {20.0f, 30.0f, 50.0f, 100.0f}) {
        PanKnobCore core;
        core.setKMax(kMax);
        core.setKMin(-kMax);
        core.setKStep(1.0f);
        for (float v = -kMax; v <= kMax; v += 1.0f) {
            core.setKvalue(v);
            EXPECT_EQ(core.kvalue(), v) << "pan " << kMax;
        }
    }
}

}  // namespace
}  // namespace irr::controls
