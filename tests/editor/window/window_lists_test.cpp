// Lists and drop-down lists as a player uses them through the scaled view.
#include "support/window/WindowDriver.h"

#include "editor/shell/MainWindow.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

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
    WindowDriver::Options options;
    options.images = [](link::LinkImages& im) { im.Preset.Reverb.Tails = 0; };
    WindowDriver driver(options);
    ASSERT_TRUE(driver.click("RadioButton15"));
    auto* tails = driver.find<QComboBox>("PopupBox7");
    ASSERT_NE(tails, nullptr);
    ASSERT_GE(tails->count(), 2);
    ASSERT_TRUE(driver.choose("PopupBox7", tails->itemText(1)));
    EXPECT_EQ(tails->currentIndex(), 1);
    EXPECT_EQ(driver.preset().Reverb.Tails, 1);
}

}  // namespace
}  // namespace irr::sim
