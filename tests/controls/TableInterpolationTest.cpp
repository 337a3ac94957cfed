#include "controls/KnobCore.h"
#include "controls/TableInterpolation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace irr::controls {
namespace {

using ::testing::ElementsAre;
using ::testing::Each;
using ::testing::Eq;
using ::testing::FloatEq;

std::vector<float> tableFor(const std::vector<float>& points)
{
    std::vector<float> table(points.size() + 1);
    BuildInterpolationTable(points, table);
    return table;
}

// The table: first x, number of segments, segments per unit of x, then each
// segment's line as intercept and slope. Both cases are worked by hand from
// the lines through the points, not from the routine's formula.
TEST(TableInterpolation, PointsOneApartGiveTheirSegmentLines)
{
    // (0, 0) (1, 2) (2, 3): the lines y = 2x and y = 1 + x.
    EXPECT_THAT(tableFor({0, 0, 1, 2, 2, 3}), ElementsAre(0, 2, 1, 0, 2, 1, 1));
}

TEST(TableInterpolation, PointsTenApartGiveTheirSegmentLines)
{
    // (10, 5) (20, 10) (30, 0): the lines y = x / 2 and y = 30 - x; a tenth of a segment per unit.
    EXPECT_THAT(tableFor({10, 5, 20, 10, 30, 0}),
                ElementsAre(FloatEq(10), FloatEq(2), FloatEq(0.1f), FloatEq(0), FloatEq(0.5f), FloatEq(30), FloatEq(-1)));
}

TEST(TableInterpolation, TableEvaluatesThePiecewiseLine)
{
    const std::vector<float> table = tableFor({10, 5, 20, 10, 30, 0});
    struct Case {
        float x;
        float y;
    };
    const Case cases[] = {{10, 5}, {15, 7.5f}, {20, 10}, {25, 5}, {30, 0}, {0, 0}, {40, -10}};
    for (const Case& c : cases) {
        EXPECT_NEAR(InterpolateFromTable(table, c.x), c.y, 1e-5) << c.x;
    }
}

TEST(TableInterpolation, UnusableInputLeavesAZeroTable)
{
    struct Case {
        const char* what;
        std::vector<float> points;
    };
    const Case cases[] = {
        {"no points", {}},
        {"one pair", {1, 2}},
        {"first and last x equal", {3, 1, 4, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        std::vector<float> table(c.points.size() + 1, 7.0f);
        EXPECT_FALSE(BuildInterpolationTable(c.points, table)) << c.what;
        EXPECT_EQ(table.size(), c.points.size() + 1) << c.what;
        EXPECT_THAT(table, Each(Eq(0.0f))) << c.what;
        EXPECT_EQ(InterpolateFromTable(table, 1.0f), 0.0f) << c.what;
    }
}

TEST(TableInterpolation, OddValueCountIgnoresTheLoneX)
{
    const std::vector<float> table = tableFor({0, 0, 1, 2, 2, 3, 9});
    EXPECT_THAT(table, ElementsAre(0, 2, 1, 0, 2, 1, 1, 0));
}

TEST(TableInterpolation, KnobTickArrayReturnsTheTableNotThePoints)
{
    RotaryKnobCore core;
    const std::vector<float> points{0, 0, 1, 2, 2, 3};
    core.setTickArray(points);
    EXPECT_THAT(core.tickArray(), ElementsAre(0, 2, 1, 0, 2, 1, 1));
}

}  // namespace
}  // namespace irr::controls
