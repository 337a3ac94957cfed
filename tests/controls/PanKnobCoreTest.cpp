/*
 * Checks the pan knob's core without a widget. Its angle runs from -150 to 150 degrees with the
 * centre at 0, and the shown value and its side letter are derived from that angle; setKvalue goes
 * the other way. The table tests build a new core for each row, set the grid first and then write
 * an angle or a value.
 */
#include "controls/KnobCore.h"
#include "KnobCoreRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace irr::controls {
namespace {

using testing::KnobCoreRecorder;

// As the pages set their pan knobs: kMin is the negated kMax.
void setPanGrid(PanKnobCore& core, float kMax, float kStep = 1.0f)
{
    // One step is 150 x kStep / kMax degrees: with a kStep of 1, a kMax of 20 gives 7.5, 30 gives
    // 5, 50 gives 3 and 100 gives 1.5.
    core.setKMax(kMax);
    core.setKMin(-kMax);
    core.setKStep(kStep);
}

// kMin starts at 0 and not at the negated kMax, although the angle already spans both sides.
TEST(PanKnobCore, NewKnobDefaults)
{
    PanKnobCore core;
    EXPECT_EQ(core.kMax(), 100.0f);
    EXPECT_EQ(core.kMin(), 0.0f);
    EXPECT_EQ(core.kStep(), 1.0f);
    EXPECT_EQ(core.wheelFactor(), 40.0f);
    EXPECT_EQ(core.value(), 0.0f);
    EXPECT_EQ(core.angleMin(), -150.0f);
    EXPECT_EQ(core.angleMax(), 150.0f);
    EXPECT_EQ(core.text(), "0");
}

TEST(PanKnobCore, DisplayAtAngles)
{
    struct Case {
        float kMax;
        float angle;
        float kvalue;
        const char* text;
    };
    const Case cases[] = {
        {30, -150.0f, -30.0f, "30 L"},
        {30, 150.0f, 30.0f, "30 R"},
        {30, 0.0f, 0.0f, "0"},
        {30, 12.5f, 2.0f, "2 R"},   // 2.5 steps: halves to even
        {30, 7.5f, 2.0f, "2 R"},    // 1.5 steps: halves to even
        {30, -12.5f, -2.0f, "2 L"},
        {50, -3.0f, -1.0f, "1 L"},
        {20, -37.5f, -5.0f, "5 L"},
        {100, 1.5f, 1.0f, "1 R"},
        {100, 0.7f, 0.0f, "0"},
    };
    for (const Case& c : cases) {
        PanKnobCore core;
        setPanGrid(core, c.kMax);
        core.setValue(c.angle);
        EXPECT_FLOAT_EQ(core.kvalue(), c.kvalue) << c.kMax << " at " << c.angle;
        EXPECT_EQ(core.text(), c.text) << c.kMax << " at " << c.angle;
    }
}

// The side letter replaces the minus sign, so -3 reads as 3.00 with an L. The centre has no side.
TEST(PanKnobCore, FloatTextKeepsThePointAndTheSide)
{
    PanKnobCore core;
    setPanGrid(core, 30);
    core.setValueType(KnobValueType::Float);
    core.setKvalue(-3);
    EXPECT_EQ(core.text(), "3.00 L");
    core.setKvalue(0);
    EXPECT_EQ(core.text(), "0.00");
}

// The inverse of the table above: -5 on a kMax of 20 is -5 x 7.5 = -37.5 degrees. -40 lies outside
// a kMax of 30 and stops at -150.
TEST(PanKnobCore, SetKvalueAngles)
{
    struct Case {
        float kMax;
        float v;
        float angle;
        const char* text;
    };
    const Case cases[] = {
        {50, -1, -3.0f, "1 L"},   {30, 1, 5.0f, "1 R"},      {20, -5, -37.5f, "5 L"},
        {100, 1, 1.5f, "1 R"},    {30, 30, 150.0f, "30 R"},  {30, -40, -150.0f, "30 L"},
        {20, 0, 0.0f, "0"},
    };
    for (const Case& c : cases) {
        PanKnobCore core;
        setPanGrid(core, c.kMax);
        core.setKvalue(c.v);
        EXPECT_FLOAT_EQ(core.value(), c.angle) << c.kMax << " v " << c.v;
        EXPECT_EQ(core.text(), c.text) << c.kMax << " v " << c.v;
    }
}

// Vertical pixels count one degree and horizontal ones a fifth: 10 down gives -10, then 25 left
// gives another -5. The last move is 460 pixels up and stops at 150. The release repeats that
// position, so the changes stay at three.
TEST(PanKnobCore, DragLeftOrDownTurnsTowardsLeft)
{
    PanKnobCore core;
    setPanGrid(core, 30);
    KnobCoreRecorder rec(core);
    core.pressLeft(50, 50);
    core.move(50, 60, true);  // 10 px down
    EXPECT_FLOAT_EQ(core.value(), -10.0f);
    EXPECT_EQ(core.text(), "2 L");
    core.move(25, 60, true);  // 25 px left
    EXPECT_FLOAT_EQ(core.value(), -15.0f);
    EXPECT_EQ(core.text(), "3 L");
    core.move(25, -400, true);
    EXPECT_FLOAT_EQ(core.value(), 150.0f);
    core.releaseLeft(25, -400);
    EXPECT_EQ(rec.changes, 3);
}

// 120 / 20 = 6 degrees. Factors of zero or less become 40, while a fraction above zero is kept.
TEST(PanKnobCore, WheelUsesTheFractionalFactor)
{
    PanKnobCore core;
    setPanGrid(core, 30);
    core.setWheelFactor(20.0f);
    core.wheel(120);
    EXPECT_FLOAT_EQ(core.value(), 6.0f);

    core.setWheelFactor(0.0f);
    EXPECT_EQ(core.wheelFactor(), 40.0f);
    core.setWheelFactor(0.5f);
    EXPECT_EQ(core.wheelFactor(), 0.5f);
    core.setWheelFactor(-2.0f);
    EXPECT_EQ(core.wheelFactor(), 40.0f);
}

// With no range or no step there is no grid to convert through: the display stays 0 at whatever
// angle, and writing a value puts the angle at the centre. The wheel may still turn the knob, so
// its result just has to be finite.
TEST(PanKnobCore, ZeroRangeOrStepNeverDividesByZero)
{
    for (auto [kMax, kStep] : {std::pair{0.0f, 1.0f}, std::pair{30.0f, 0.0f}, std::pair{0.0f, 0.0f}}) {
        PanKnobCore core;
        setPanGrid(core, kMax, kStep);
        core.setValue(90.0f);
        EXPECT_EQ(core.kvalue(), 0.0f);
        EXPECT_EQ(core.text(), "0");
        core.setKvalue(5.0f);
        EXPECT_EQ(core.value(), 0.0f);
        core.wheel(-120);
        EXPECT_TRUE(std::isfinite(core.value()));
    }
}

}  // namespace
}  // namespace irr::controls
