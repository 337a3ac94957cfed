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

std::vector<float> tableFor(const std::vector<float>& points)
{
    std::vector<float> table(points.size() + 1);
    BuildInterpolationTable(points, table);
    return table;
}

TEST(TableInterpolation, ThreePointsGiveTheDocumentedTable)
{
    EXPECT_THAT(tableFor({0, 0, 1, 2, 2, 3}), ElementsAre(0, 2, 1, 0, 2, 1, 1));
}

TEST(TableInterpolation, LayoutWithSpacingOtherThanOne)
{
    // x 10, 20, 30: c = 2 / 20 = 0.1; each segment is stored as intercept and slope.
    const std::vector<float> table = tableFor({10, 5, 20, 10, 30, 0});
    ASSERT_EQ(table.size(), 7u);
    EXPECT_FLOAT_EQ(table[0], 10.0f);
    EXPECT_FLOAT_EQ(table[1], 2.0f);
    EXPECT_FLOAT_EQ(table[2], 0.1f);
    EXPECT_FLOAT_EQ(table[3], 0.0f);   // (20*5 - 10*10) * 0.1
    EXPECT_FLOAT_EQ(table[4], 0.5f);   // (10 - 5) * 0.1
    EXPECT_FLOAT_EQ(table[5], 30.0f);  // (30*10 - 20*0) * 0.1
    EXPECT_FLOAT_EQ(table[6], -1.0f);  // (0 - 10) * 0.1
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
