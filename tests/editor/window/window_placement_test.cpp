// Where the window opens, and that a shrunk window still takes clicks where
// its controls are drawn.
#include "support/window/WindowDriver.h"

#include "editor/shell/MainWindow.h"
#include "editor/shell/WindowPlacement.h"

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

struct PlacementCase {
    QRect available;
    QRect expected;
};

TEST(WindowPlacement, FitsTheScreenWithItsAspectKeptAndNeverOffIt)
{
    const QSize design(1280, 720);
    const PlacementCase cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(320, 180, 1280, 720)},   // room: centred at design size
        {QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720)},        // exactly
        {QRect(0, 0, 1024, 768), QRect(0, 96, 1024, 576)},       // narrower: width decides
        {QRect(0, 0, 1366, 700), QRect(61, 0, 1244, 700)},       // lower: height decides
        {QRect(1920, 30, 800, 600), QRect(1920, 105, 800, 450)}, // a second screen, below a panel
    };
    for (const PlacementCase& c : cases) {
        const QRect placed = editor::windowPlacement(design, c.available);
        EXPECT_EQ(placed, c.expected) << c.available.width() << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(placed));
    }
}

TEST(WindowPlacement, AShrunkWindowStaysShrunkAndTakesClicksWhereItsControlsAre)
{
    WindowDriver driver;
    driver.window().placeOnScreen(QRect(0, 0, 1024, 768));
    driver.settle();
    EXPECT_EQ(driver.window().size(), QSize(1024, 576));
    EXPECT_GE(driver.window().x(), 0);
    EXPECT_GE(driver.window().y(), 0);
    ASSERT_TRUE(driver.click("Rectangle222"));
    EXPECT_TRUE(driver.isShown("tabPresetsList"));
}

}  // namespace
}  // namespace irr::sim
