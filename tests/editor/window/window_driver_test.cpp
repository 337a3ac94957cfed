// The driver itself: what it reaches through the scaled view is what a player reaches.
#include "support/window/WindowDriver.h"

#include "controls/KnobWidget.h"

#include <QDoubleSpinBox>

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

TEST(WindowDriver, ReachesPagesThroughTheView)
{
    WindowDriver driver;
    EXPECT_TRUE(driver.isShown("tabPreset"));
    EXPECT_TRUE(driver.click("RadioButton11"));
    EXPECT_TRUE(driver.isShown("tabEQ"));
    EXPECT_FALSE(driver.isShown("tabGate"));
}

TEST(WindowDriver, KnobsAndBoxesTakeDragWheelAndTyping)
{
    WindowDriver driver;
    auto* knob = driver.find<controls::KnobWidget>("Knob122");
    ASSERT_NE(knob, nullptr);
    const double before = knob->value();
    driver.drag("Knob122", -60);
    EXPECT_GT(knob->value(), before);
    const double dragged = knob->value();
    driver.wheel("Knob122", -2);
    EXPECT_LT(knob->value(), dragged);

    driver.type("nbTempo", "133");
    EXPECT_EQ(driver.find<QDoubleSpinBox>("nbTempo")->value(), 133);
}

}  // namespace
}  // namespace irr::sim
