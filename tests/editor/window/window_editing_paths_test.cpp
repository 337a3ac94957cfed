// Edits that only show through the window: a value typed into the band editor
// and left without Enter, the division already highlighted in the sync list,
// a single click in an IR list, and the current preset's mark in the preset list.
#include "support/window/WindowDriver.h"

#include "editor/connection/ConnectionScreens.h"
#include "editor/effects/EditorColours.h"
#include "editor/shell/MainWindow.h"
#include "irtools/IrSlotLists.h"

#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>

namespace irr::sim {
namespace {

WindowDriver::Options withPreset(std::function<void(link::TPresetConfig&)> edit)
{
    WindowDriver::Options options;
    options.images = [edit = std::move(edit)](link::LinkImages& im) { edit(im.Preset); };
    return options;
}

// One rule for every overlay: the close cross and Escape drop a value typed
// and not entered; Enter or a click elsewhere enters it (once: the stored
// value does not slide the editor back in).
TEST(WindowEditing, BandEditorDropsATypedGainOnCloseOrEscapeAndEntersItOnAClickElsewhere)
{
    struct Case {
        const char* leave;
        int gain;
        bool shown;
    };
    for (const Case& c : {Case{"close", 120, false}, Case{"Escape", 120, false}, Case{"other box", 125, true}}) {
        SCOPED_TRACE(c.leave);
        WindowDriver driver(withPreset([](link::TPresetConfig& p) {
            p.EQ.Gain[3] = 120;
            p.EQ.Gain[8] = 120;
        }));
        ASSERT_TRUE(driver.click("RadioButton11"));
        ASSERT_TRUE(driver.click("cnEqLink"));  // left and right linked: band 8 is band 3's partner
        ASSERT_TRUE(driver.click("Layout742"));  // band 3
        ASSERT_TRUE(driver.isShown("tabEQUvals"));
        ASSERT_TRUE(driver.type("NumberBox10", "0.5", false));
        EXPECT_EQ(driver.preset().EQ.Gain[3], 120) << "not entered yet";
        if (std::string(c.leave) == "close")
            ASSERT_TRUE(driver.click("Layout862"));  // the close button's container, at the button
        else if (std::string(c.leave) == "Escape")
            driver.key(Qt::Key_Escape);
        else
            ASSERT_TRUE(driver.click("NumberBox2"));
        driver.settle();
        EXPECT_EQ(driver.preset().EQ.Gain[3], c.gain);
        EXPECT_EQ(driver.preset().EQ.Gain[8], c.gain) << "the partner band";
        EXPECT_EQ(driver.isShown("tabEQUvals"), c.shown);
    }
}

TEST(WindowEditing, TheHighlightedDivisionAppliesWhenClickedAgain)
{
    WindowDriver driver(withPreset([](link::TPresetConfig& p) {
        p.General.UseGlobalBPM = 0;
        p.General.BPM = 100;
        p.Delay.Index = 1;
        p.Delay.Bypass = 1;
        p.Delay.SyncR = 14;
        p.Delay.DelayR = 600;
    }));
    ASSERT_TRUE(driver.click("RadioButton14"));
    ASSERT_TRUE(driver.click("Layout99"));  // SYNC beside DELAY R
    auto* list = driver.find<QListWidget>("ListBox1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->currentRow(), 14);
    const QRect item = list->visualItemRect(list->item(14));
    ASSERT_TRUE(driver.click("ListBox1", list->viewport()->mapTo(list, item.center())));
    EXPECT_EQ(driver.preset().Delay.Bypass, 0) << "the division applied: the delay is on";
    EXPECT_EQ(driver.state().BlockFrameFlag.load(), 1);
}

TEST(WindowEditing, ASingleClickInAnIrListMovesTheCursorNotTheMark)
{
    WindowDriver driver(withPreset([](link::TPresetConfig& p) {
        p.IR.Index = 1;
        p.IR.LeftMixer[0].IR = 3;
    }));
    driver.window().screens().refreshIRLists();  // as the read-out ends
    ASSERT_TRUE(driver.click("RadioButton10"));
    auto* list = driver.find<QListWidget>("lbIRSingle");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 5);
    const auto before = driver.preset();
    const QRect item = list->visualItemRect(list->item(5));
    ASSERT_TRUE(driver.click("lbIRSingle", list->viewport()->mapTo(list, item.center())));
    EXPECT_EQ(list->currentRow(), 5);
    EXPECT_TRUE(irtools::slotMarked(list->item(3))) << "the played slot keeps its mark";
    EXPECT_FALSE(irtools::slotMarked(list->item(5)));
    EXPECT_NE(list->item(5)->foreground().color(), list->item(3)->foreground().color());
    EXPECT_TRUE(driver.preset() == before);

    ASSERT_TRUE(driver.doubleClick("lbIRSingle", list->viewport()->mapTo(list, item.center())));
    EXPECT_EQ(driver.preset().IR.LeftMixer[0].IR, 5);
    EXPECT_TRUE(irtools::slotMarked(list->item(5)));
    EXPECT_FALSE(irtools::slotMarked(list->item(3)));
}

// Whether the row of `list` carries the current-preset bar at its left edge.
bool rowMarked(QListWidget& list, int row)
{
    const QImage shot = list.viewport()->grab().toImage();
    const QRect item = list.visualItemRect(list.item(row));
    return shot.pixelColor(item.left() + 1, item.center().y()) == QColor::fromRgba(editor::kColourAccent);
}

TEST(WindowEditing, ThePresetListMarksTheCurrentPresetAndTheMarkFollowsASelection)
{
    WindowDriver driver(withPreset([](link::TPresetConfig&) {}));
    driver.state().withImages([](link::LinkImages& im) { im.CurPresetNo = 2; });
    ASSERT_TRUE(driver.click("Rectangle222"));
    auto* list = driver.find<QListWidget>("lbBankList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(rowMarked(*list, 2));
    EXPECT_FALSE(rowMarked(*list, 1));

    // The cursor alone does not move the mark; a double-click selects the preset.
    const QRect fifth = list->visualItemRect(list->item(5));
    ASSERT_TRUE(driver.click("lbBankList", list->viewport()->mapTo(list, fifth.center())));
    EXPECT_TRUE(rowMarked(*list, 2));
    EXPECT_FALSE(rowMarked(*list, 5));
    ASSERT_TRUE(driver.doubleClick("lbBankList", list->viewport()->mapTo(list, fifth.center())));
    ASSERT_EQ(driver.state().withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); }), 5);
    EXPECT_TRUE(rowMarked(*list, 5));
    EXPECT_FALSE(rowMarked(*list, 2));
}

}  // namespace
}  // namespace irr::sim
