/*
 * Checks the rotary knob's core without a widget: an angle of 0 to 300 degrees, the grid value and
 * text shown for it, and the callbacks it raises. The angle is what drags, wheel turns and
 * setValue change; setKvalue converts a grid value back into an angle. A new core has an empty
 * range, so tests that need values call setGrid first. A recorder is attached after the starting
 * value is written, so that the setup is not counted.
 */
#include "controls/KnobCore.h"
#include "KnobCoreRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace irr::controls {
namespace {

using testing::KnobCoreRecorder;
using testing::setGrid;

// kMin and kMax are both 0, so a new knob has no steps until its grid is set.
TEST(RotaryKnobCore, NewKnobDefaults)
{
    RotaryKnobCore core;
    EXPECT_EQ(core.kMin(), 0.0f);
    EXPECT_EQ(core.kMax(), 0.0f);
    EXPECT_EQ(core.kStep(), 1.0f);
    EXPECT_EQ(core.kDig(), 2);
    EXPECT_EQ(core.wheelFactor(), 40.0f);
    EXPECT_EQ(core.value(), 0.0f);
    EXPECT_EQ(core.angleMin(), 0.0f);
    EXPECT_EQ(core.angleMax(), 300.0f);
    EXPECT_TRUE(core.tracking());
    EXPECT_FALSE(core.showValue());
}

// One row: the grid and text type, the angle written, and the value and text that must be shown
// for it.
struct DisplayCase {
    float kMin;
    float kMax;
    float kStep;
    KnobValueType type;
    float angle;
    float kvalue;
    const char* text;
};

// The shown value is kMin plus the nearest whole number of steps. On 0.01 to 24 by 0.01 there are
// 2399 steps, so 19.625 degrees is 156.93 steps, rounds to 157 and shows 0.01 + 1.57 = 1.58. On 0
// to -50 with a positive step the count runs downwards: 72 degrees is 12 steps and shows -12.
TEST(RotaryKnobCore, DisplayAtAngles)
{
    const DisplayCase cases[] = {
        {0, 100, 1, KnobValueType::Integer, 0.0f, 0.0f, "0"},
        {0, 100, 1, KnobValueType::Integer, 4.5f, 2.0f, "2"},  // 1.5 steps: halves to even
        {0, 100, 1, KnobValueType::Integer, 7.5f, 2.0f, "2"},  // 2.5 steps: halves to even
        {0, 100, 1, KnobValueType::Integer, 258.0f, 86.0f, "86"},
        {0, 100, 1, KnobValueType::Integer, 300.0f, 100.0f, "100"},
        {-100, 0, 1, KnobValueType::Integer, 0.0f, -100.0f, "-100"},
        {-100, 0, 1, KnobValueType::Integer, 300.0f, 0.0f, "0"},
        {0, 2000, 1, KnobValueType::Integer, 300.0f, 2000.0f, "2000"},
        {1, 20, 1, KnobValueType::Integer, 0.0f, 1.0f, "1"},
        {0, -50, 1, KnobValueType::Integer, 72.0f, -12.0f, "-12"},
        {0.01f, 24, 0.01f, KnobValueType::Float, 19.625f, 1.58f, "1.58"},
        {0.01f, 24, 0.01f, KnobValueType::Float, 0.0f, 0.01f, "0.01"},
        {0.01f, 24, 0.01f, KnobValueType::Float, 300.0f, 24.0f, "24.00"},
        {0, 24, 0.01f, KnobValueType::Float, 154.25f, 12.34f, "12.34"},  // the stored rate, not cut to 3 significant digits
        {0, 2, 0.01f, KnobValueType::Float, 184.5f, 1.23f, "1.23"},
        {0, 40, 10, KnobValueType::Integer, 150.0f, 20.0f, "20"},
    };
    for (const DisplayCase& c : cases) {
        RotaryKnobCore core;
        setGrid(core, c.kMin, c.kMax, c.kStep);
        core.setValueType(c.type);
        core.setValue(c.angle);
        EXPECT_FLOAT_EQ(core.kvalue(), c.kvalue) << c.kMin << ".." << c.kMax << " at " << c.angle;
        EXPECT_EQ(core.text(), c.text) << c.kMin << ".." << c.kMax << " at " << c.angle;
    }
}

// The way back: 40 on 0 to 2000 is 40 / 2000 x 300 = 6 degrees. Values outside the range end at
// the nearer stop. The small tolerance allows for single-precision steps such as 0.01.
TEST(RotaryKnobCore, SetKvalueAngles)
{
    struct Case {
        float kMin;
        float kMax;
        float kStep;
        float v;
        float angle;
    };
    const Case cases[] = {
        {0, 100, 1, 86, 258.0f},
        {0, 100, 1, 0, 0.0f},
        {0, 100, 1, 150, 300.0f},   // clamped at the stop
        {0, 100, 1, -5, 0.0f},      // clamped at the start
        {0, 2000, 1, 40, 6.0f},
        {0, -50, 1, -12, 72.0f},
        {0, 2, 0.01f, 1.23f, 184.5f},
        {0, 24, 0.01f, 12.34f, 154.25f},
    };
    for (const Case& c : cases) {
        RotaryKnobCore core;
        setGrid(core, c.kMin, c.kMax, c.kStep);
        core.setKvalue(c.v);
        EXPECT_NEAR(core.value(), c.angle, 1e-4) << c.kMin << ".." << c.kMax << " v " << c.v;
    }
}

TEST(RotaryKnobCore, FineGridWriteShowsTheValueWritten)
{
    RotaryKnobCore core;
    setGrid(core, 0.01f, 24.0f, 0.01f);
    core.setValueType(KnobValueType::Float);
    core.setKvalue(1.58f);
    // 157 steps of 300/2399 degrees; a factor rounded to 0.125 would drift.
    EXPECT_NEAR(core.value(), 157.0 * 300.0 / 2399.0, 1e-3);
    EXPECT_FLOAT_EQ(core.kvalue(), 1.58f);
    EXPECT_EQ(core.text(), "1.58");

    // 20 is 1999 steps from 0.01, far enough for a small error per step to show: at 0.125 degrees
    // a step the angle would be 249.875, which is 1998.17 steps and reads 19.99.
    core.setKvalue(20.0f);
    EXPECT_FLOAT_EQ(core.kvalue(), 20.0f);
    EXPECT_EQ(core.text(), "20.00");
}

// A move counts from the previous pointer position, not from the press: 10 pixels right add 2
// degrees, 10 up add 10, and the way back takes the same off. The release at the last position
// adds no fifth change.
TEST(RotaryKnobCore, DragTurnsFifthDegreePerPixelRightAndDegreePerPixelUp)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.setValue(150.0f);
    KnobCoreRecorder rec(core);

    core.pressLeft(30, 30);
    core.move(40, 30, true);  // 10 px right
    EXPECT_FLOAT_EQ(core.value(), 152.0f);
    core.move(40, 20, true);  // 10 px up
    EXPECT_FLOAT_EQ(core.value(), 162.0f);
    core.move(30, 20, true);  // 10 px left
    EXPECT_FLOAT_EQ(core.value(), 160.0f);
    core.move(30, 30, true);  // 10 px down
    EXPECT_FLOAT_EQ(core.value(), 150.0f);
    EXPECT_EQ(rec.changes, 4);
    EXPECT_FLOAT_EQ(core.kvalue(), 50.0f);
    core.releaseLeft(30, 30);
    EXPECT_EQ(rec.changes, 4);
}

// The second move starts from the clamped 300, not from the 500 that was asked for, and its 1000
// pixels down run past the other stop to 0.
TEST(RotaryKnobCore, DragStaysWithinTheTravel)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.pressLeft(0, 500);
    core.move(0, 0, true);  // 500 degrees up
    EXPECT_EQ(core.value(), 300.0f);
    EXPECT_EQ(core.kvalue(), 100.0f);
    core.move(0, 1000, true);
    EXPECT_EQ(core.value(), 0.0f);
    EXPECT_EQ(core.kvalue(), 0.0f);
    core.releaseLeft(0, 1000);
}

// Turning needs both an earlier press and the button reported as held by the move itself; either
// one alone leaves the angle and the count untouched.
TEST(RotaryKnobCore, MovesWithoutTheButtonOrBeforeAPressDoNothing)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    KnobCoreRecorder rec(core);
    core.move(10, 0, true);  // never pressed
    core.pressLeft(0, 0);
    core.move(0, -10, false);  // button not held
    EXPECT_EQ(core.value(), 0.0f);
    EXPECT_EQ(rec.changes, 0);
}

// The move asks for 310 degrees and is clamped back to 300. The clamped angle is compared with the
// old one, so nothing is announced.
TEST(RotaryKnobCore, PushAgainstAStopRaisesNoChange)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.setValue(300.0f);
    KnobCoreRecorder rec(core);
    core.pressLeft(0, 10);
    core.move(0, 0, true);
    EXPECT_EQ(core.value(), 300.0f);
    EXPECT_EQ(rec.changes, 0);
}

TEST(RotaryKnobCore, WheelAddsDeltaOverFactorDegrees)
{
    struct Case {
        float factor;
        int delta;
        float angle;
    };
    // 120 / 960 gives 0.125 degrees, too little to change the shown value but still a change of
    // angle. The turn of -3 degrees from the start is clamped to 0 and so raises nothing.
    const Case cases[] = {{40, 120, 3.0f}, {960, 120, 0.125f}, {40, -120, 0.0f}, {20, 240, 12.0f}};
    for (const Case& c : cases) {
        RotaryKnobCore core;
        setGrid(core, 0, 100, 1);
        core.setWheelFactor(c.factor);
        KnobCoreRecorder rec(core);
        core.wheel(c.delta);
        EXPECT_FLOAT_EQ(core.value(), c.angle) << c.factor << " " << c.delta;
        EXPECT_EQ(rec.changes, c.angle != 0.0f ? 1 : 0);
    }
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.wheel(120);
    EXPECT_EQ(core.kvalue(), 1.0f);  // one step of a 0..100 knob
}

// NaN fails every comparison, so a plain check for zero or less would let it through. Writing 960
// before each bad factor shows that the result is the default of 40 and not the factor kept from
// before.
TEST(RotaryKnobCore, WheelFactorZeroOrNegativeBecomesForty)
{
    RotaryKnobCore core;
    for (float f : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        core.setWheelFactor(960.0f);
        core.setWheelFactor(f);
        EXPECT_EQ(core.wheelFactor(), 40.0f) << f;
    }
}

// A release raises a change of its own when the pointer has moved on both axes since the last
// recorded position; a shift on one axis is not enough. The press ends in either case.
TEST(RotaryKnobCore, ReleaseRule)
{
    struct Case {
        const char* what;
        float releaseX;
        float releaseY;
        int changesFromRelease;
    };
    // The last recorded pointer position is (20, 20).
    const Case cases[] = {
        {"release where the pointer last was", 20, 20, 0},
        {"release moved on x only", 25, 20, 0},
        {"release moved on y only", 20, 25, 0},
        {"release moved on both axes", 25, 26, 1},
    };
    for (const Case& c : cases) {
        RotaryKnobCore core;
        setGrid(core, 0, 100, 1);
        KnobCoreRecorder rec(core);
        core.pressLeft(20, 20);
        core.releaseLeft(c.releaseX, c.releaseY);
        EXPECT_EQ(rec.changes, c.changesFromRelease) << c.what;
        EXPECT_FALSE(core.pressing());
    }
}

// With tracking off the angle, the arc and the value follow the pointer while the change is held
// back. Two moves of 30 pixels up give 60 degrees, which is 20 steps, and a single change at the
// release.
TEST(RotaryKnobCore, TrackingOffFollowsTheDragAndAnnouncesOnceAtTheRelease)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.setTracking(false);
    KnobCoreRecorder rec(core);
    core.pressLeft(0, 100);
    core.move(0, 70, true);
    core.move(0, 40, true);
    EXPECT_EQ(rec.changes, 0);
    EXPECT_FLOAT_EQ(core.arcAngle(), 60.0f);  // the arc and the text follow
    EXPECT_FLOAT_EQ(core.kvalue(), 20.0f);
    core.releaseLeft(0, 40);
    EXPECT_EQ(rec.changes, 1);

    // The release rule adds its own change.
    core.pressLeft(0, 40);
    core.move(0, 10, true);
    core.releaseLeft(5, 5);
    // This drag adds two changes to the first one: the held-back change from 60 to 90 degrees, and
    // one because (5, 5) differs from the last position (0, 10) on both axes.
    EXPECT_EQ(rec.changes, 3);

    // A drag that comes back to where it began raises nothing.
    core.pressLeft(0, 10);
    core.move(0, 0, true);
    core.move(0, 10, true);
    core.releaseLeft(0, 10);
    // The angle at the release equals the angle at the press, so there is nothing to announce, and
    // the release point equals the last move.
    EXPECT_EQ(rec.changes, 3);
}

// 40 is 120 degrees both times, so the second write changes nothing; 41 moves the angle to 123.
TEST(RotaryKnobCore, WritingTheCurrentValueRaisesNothing)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.setKvalue(40);
    KnobCoreRecorder rec(core);
    core.setKvalue(40);
    EXPECT_EQ(rec.changes, 0);
    core.setKvalue(41);
    EXPECT_EQ(rec.changes, 1);
}

// A write is compared by angle, not by shown value. At 121.2 degrees the knob is 40.4 steps along
// and shows 40; writing that 40 must still move it to exactly 120 and announce the move.
TEST(RotaryKnobCore, WritingTheShownValueAfterADragSnapsToTheGrid)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.setKvalue(40);  // 120 degrees
    core.pressLeft(0, 0);
    core.move(6, 0, true);  // +1.2 degrees: between grid points, still shows 40
    core.releaseLeft(6, 0);
    ASSERT_FLOAT_EQ(core.value(), 121.2f);
    ASSERT_FLOAT_EQ(core.kvalue(), 40.0f);
    KnobCoreRecorder rec(core);
    core.setKvalue(core.kvalue());
    EXPECT_FLOAT_EQ(core.value(), 120.0f);
    EXPECT_EQ(rec.changes, 1);
}

// The exact angle and the drawn one are kept apart. At 200.015 degrees the value would round from
// 10000.75 steps to 10001, but the arc, value and text stay at 200 because the difference is
// within the tolerance. The change callback fires all the same.
TEST(RotaryKnobCore, SubToleranceChangeIsAnnouncedButNotRedrawn)
{
    RotaryKnobCore core;
    setGrid(core, 0, 15000, 1);  // 0.02 degree per step, so 200.015 would show another value
    core.setValue(200.0f);
    ASSERT_FLOAT_EQ(core.kvalue(), 10000.0f);
    KnobCoreRecorder rec(core);

    core.setValue(200.015f);  // within 0.0001 x 200 = 0.02
    EXPECT_EQ(rec.changes, 1);
    EXPECT_EQ(rec.repaints, 0);
    EXPECT_FLOAT_EQ(core.arcAngle(), 200.0f);
    EXPECT_FLOAT_EQ(core.kvalue(), 10000.0f);

    // 0.2 degrees is beyond the tolerance of 0.02, so the display catches up: 200.2 / 0.02 =
    // 10010.
    core.setValue(200.2f);  // one pixel of horizontal drag
    EXPECT_EQ(rec.changes, 2);
    EXPECT_GT(rec.repaints, 0);
    EXPECT_FLOAT_EQ(core.arcAngle(), 200.2f);
    EXPECT_FLOAT_EQ(core.kvalue(), 10010.0f);
}

// A frequency of 0 means no snapping. With 3, an angle of 4.4 is 1.47 units and goes to 3, and 299
// is 99.67 units and goes to 300.
TEST(RotaryKnobCore, FrequencyIsInDegreesAndSnaps)
{
    RotaryKnobCore core;
    EXPECT_EQ(core.frequency(), 0.0f);
    core.setFrequency(3.0f);
    EXPECT_FLOAT_EQ(core.frequency(), 3.0f);
    core.setValue(4.4f);
    EXPECT_FLOAT_EQ(core.value(), 3.0f);
    core.setValue(299.0f);
    EXPECT_FLOAT_EQ(core.value(), 300.0f);  // snapped, then clamped
}

TEST(RotaryKnobCore, EmptyGridNeverDividesByZero)
{
    struct Case {
        float kMin;
        float kMax;
        float kStep;
    };
    // The first three rows have no step, no range or neither. In the last two the number of steps
    // is too large for single precision, about 7e46 and 3e76, and would become infinite there.
    const Case cases[] = {{0, 100, 0}, {5, 5, 1}, {0, 0, 0}, {0, 100, 1e-45f}, {0, 3e38f, 1e-38f}};
    for (const Case& c : cases) {
        RotaryKnobCore core;
        setGrid(core, c.kMin, c.kMax, c.kStep);
        core.setValue(150.0f);
        // For such grids no particular value is expected, just finite numbers, an angle within the
        // travel and a text that is not empty, also after wheel and drag.
        EXPECT_TRUE(std::isfinite(core.kvalue())) << c.kMin << " " << c.kMax << " " << c.kStep;
        core.setKvalue(3.0f);
        EXPECT_TRUE(std::isfinite(core.value()));
        EXPECT_GE(core.value(), 0.0f);
        EXPECT_LE(core.value(), 300.0f);
        core.wheel(120);
        core.pressLeft(0, 0);
        core.move(3, -7, true);
        core.releaseLeft(4, 4);
        EXPECT_FALSE(core.text().empty());
    }
    RotaryKnobCore zeroStep;
    setGrid(zeroStep, 7, 100, 0);
    zeroStep.setValue(150.0f);
    EXPECT_EQ(zeroStep.kvalue(), 7.0f);  // an empty grid shows its start
    zeroStep.setKvalue(50.0f);
    // There is no step to count, so a written value takes the angle back to the start, even though
    // 50 lies within 7 to 100.
    EXPECT_EQ(zeroStep.value(), 0.0f);
}

// Infinity is ignored like NaN and not clamped to a stop, so the angle stays at the 150 degrees of
// the 50 written before.
TEST(RotaryKnobCore, NonFiniteWritesAreIgnored)
{
    RotaryKnobCore core;
    setGrid(core, 0, 100, 1);
    core.setKvalue(50);
    KnobCoreRecorder rec(core);
    core.setKvalue(std::numeric_limits<float>::quiet_NaN());
    core.setKvalue(std::numeric_limits<float>::infinity());
    core.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(core.value(), 150.0f);
    EXPECT_EQ(rec.changes, 0);
}

// No angle or value is written here: the grid setters themselves must refresh the shown value and
// the text.
TEST(RotaryKnobCore, GridChangesKeepTheDisplayInLineWithTheAngle)
{
    RotaryKnobCore core;
    setGrid(core, -100, 0, 1);
    // The angle stays 0; the display is the start of the new grid at once.
    EXPECT_FLOAT_EQ(core.kvalue(), -100.0f);
    EXPECT_EQ(core.text(), "-100");
}

// The value is written once. Changing the type or the digits must rebuild the text from it without
// another write, and without touching the value.
TEST(RotaryKnobCore, ValueTextFollowsTypeAndDigits)
{
    RotaryKnobCore core;
    setGrid(core, 0, 2, 0.01f);
    core.setKvalue(0.5f);
    EXPECT_EQ(core.text(), "0");  // integer text of 0.5: halves to even
    core.setValueType(KnobValueType::Float);
    EXPECT_EQ(core.text(), "0.50");
    core.setKDig(1);
    EXPECT_EQ(core.text(), "0.5");
}

}  // namespace
}  // namespace irr::controls
