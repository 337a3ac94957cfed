// Lists and drop-down lists as a player uses them through the scaled view.
#include "support/window/WindowDriver.h"

#include "editor/shell/MainWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

// Bank entry 5 gets a gate bypass of 1 while the window starts on preset 0, so the check on
// Gate.Bypass shows that the entry's contents reached the current preset and not just its number.
TEST(WindowLists, ADoubleClickInThePresetListSelectsThatPreset)
{
    WindowDriver::Options options;
    options.images = [](link::LinkImages& im) {
        im.CurPresetNo = 0;
        im.PresetBank[5].Gate.Bypass = 1;
        im.PresetBank[5].IR.Index = 1;
        im.PresetBank[5].Delay.Index = 1;
    };
    WindowDriver driver(options);
    ASSERT_TRUE(driver.click("Rectangle222"));
    ASSERT_TRUE(driver.doubleClick("lbBankList", driver.itemPos("lbBankList", 5)));
    EXPECT_EQ(driver.state().withImages([](const link::LinkImages& im) { return im.CurPresetNo; }), 5);
    EXPECT_EQ(driver.preset().Gate.Bypass, 1);
    EXPECT_TRUE(driver.isShown("tabPreset"));
}

TEST(WindowLists, AChoiceFromADropDownListReachesThePreset)
{
    // Tails starts at 0, so the 1 expected at the end has to come from the choice.
    WindowDriver::Options options;
    options.images = [](link::LinkImages& im) { im.Preset.Reverb.Tails = 0; };
    WindowDriver driver(options);
    ASSERT_TRUE(driver.click("RadioButton15"));
    auto* tails = driver.find<QComboBox>("PopupBox7");
    ASSERT_NE(tails, nullptr);
    // Entry 1 is chosen by its text below, so the list needs at least two.
    ASSERT_GE(tails->count(), 2);
    ASSERT_TRUE(driver.choose("PopupBox7", tails->itemText(1)));
    EXPECT_EQ(tails->currentIndex(), 1);
    EXPECT_EQ(driver.preset().Reverb.Tails, 1);
}

TEST(WindowLists, AnOpenListDropsUnderItsBoxWithoutLightBarsAtItsEdges)
{
    WindowDriver driver;
    ASSERT_TRUE(driver.click("Layout476"));
    ASSERT_TRUE(driver.click("RadioButton18"));
    auto* box = driver.find<QComboBox>("PopupBox15");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver.click("PopupBox15"));
    // The view is only a child of the popup; its window() is the top-level frame whose position
    // and edges are checked here.
    QWidget* list = box->view()->window();
    ASSERT_TRUE(list->isVisible());
    EXPECT_GE(list->mapToGlobal(QPoint(0, 0)).y(), box->mapToGlobal(QPoint(0, box->height())).y() - 2)
        << "under the box, not centred on it";
    // The box sits in a scaled view, so its drawn width is the distance between its two mapped
    // corners, not its own width(). Two pixels are allowed for rounding.
    EXPECT_GE(list->width() + 2, box->mapToGlobal(QPoint(box->width(), 0)).x() - box->mapToGlobal(QPoint(0, 0)).x())
        << "as wide as the box is drawn";
    const QImage shot = list->grab().toImage();
    // Samples the middle column in the four top and four bottom rows. Lightness runs from 0 to
    // 255, so a light bar fails the limit of 160.
    for (int y : {0, 1, 2, 3, shot.height() - 4, shot.height() - 3, shot.height() - 2, shot.height() - 1})
        EXPECT_LT(shot.pixelColor(shot.width() / 2, y).lightness(), 160) << "row " << y << " of the list";
    box->hidePopup();
}

}  // namespace
}  // namespace irr::sim
