// Tiles that act on a click, clicked through the scaled view as a player
// does. Inside the view a control gets the release only when it took the
// press: controls that waited for a release they never got were dead here.
#include "support/window/WindowDriver.h"

#include "editor/shell/MainWindow.h"
#include "editor/version/VersionPage.h"

#include <QAbstractButton>
#include <QGraphicsView>
#include <QtTest/QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace irr::sim {
namespace {

using link::TPresetConfig;

// One row of the table below. `expect` receives the driver and a copy of the preset taken just
// before `control` is clicked, so a check can compare a field with what it held then instead of
// with a fixed number.
struct ClickCase {
    const char* control;
    std::vector<const char*> before;  // clicks from the preset view to the control's page
    std::function<void(WindowDriver&, const TPresetConfig& was)> expect;
};

// The returned check keeps only the pointer, so `page` must outlive the table that holds the
// check; the string literals passed here do.
std::function<void(WindowDriver&, const TPresetConfig&)> shows(const char* page)
{
    return [page](WindowDriver& d, const TPresetConfig&) { EXPECT_TRUE(d.isShown(page)) << page; };
}

// A chain tile switches its own block's bypass (byte 1 of the block) and leaves the gate's alone.
std::function<void(WindowDriver&, const TPresetConfig&)> switchesBlock(link::PresetBlock block)
{
    // The bypass is compared with its earlier value, not with 0 or 1, because plainPreset() sets
    // it only for the gate and the reverb. The gate's own tile cannot use this check: its click
    // changes the very byte the second line expects unchanged.
    return [block](WindowDriver& d, const TPresetConfig& was) {
        EXPECT_NE(d.preset().block(block)[1], was.block(block)[1]);
        EXPECT_EQ(d.preset().Gate.Bypass, was.Gate.Bypass);
    };
}

// A known start for the fields the checks read. The delay begins in mode 1, so a switch to 2
// shows. The gate and the reverb begin with opposite bypass values, 0 and 1, so their two tiles
// are tried in both directions.
WindowDriver::Options plainPreset()
{
    WindowDriver::Options options;
    options.images = [](link::LinkImages& im) {
        im.Preset.IR.Index = 1;
        im.Preset.Delay.Index = 1;
        im.Preset.Delay.LFO = 0;
        im.Preset.Modu.ChLFO = 0;
        im.Preset.Modu.TrLFO = 0;
        im.Preset.Gate.Bypass = 0;
        im.Preset.Reverb.Bypass = 1;
    };
    return options;
}

// Built on the first call and kept for the whole run. The rows hold names and checks but no
// window, so they can be used with a new driver each time.
const std::vector<ClickCase>& clickCases()
{
    static const std::vector<ClickCase> cases = {
        // The preset header opens the preset list, and closes it again.
        {"Rectangle222", {}, shows("tabPresetsList")},
        {"Rectangle222", {"Rectangle222"}, shows("tabPreset")},
        // The delay's mode tiles.
        {"Layout640", {"RadioButton14"},
         [](WindowDriver& d, const TPresetConfig&) {
             // The mode shows in two places, the page and the stored index, and both must follow
             // the click: from tabDelay with index 1 to tabDelayQuad with index 2.
             EXPECT_TRUE(d.isShown("tabDelayQuad"));
             EXPECT_EQ(d.preset().Delay.Index, 2);
         }},
        {"Layout147", {"RadioButton14", "Layout640"},
         [](WindowDriver& d, const TPresetConfig&) {
             // The way back. plainPreset() already starts at index 1, so the row first clicks
             // Layout640 to make it 2; without that step a tile that did nothing would still pass
             // the index check.
             EXPECT_TRUE(d.isShown("tabDelay"));
             EXPECT_EQ(d.preset().Delay.Index, 1);
         }},
        // Every SYNC tile opens the sync list.
        {"Layout110", {"RadioButton14"}, shows("tabSync")},
        {"Layout99", {"RadioButton14"}, shows("tabSync")},
        {"Layout163", {"RadioButton14", "Layout640"}, shows("tabSync")},
        {"Layout165", {"RadioButton14", "Layout640"}, shows("tabSync")},
        {"Layout179", {"RadioButton14", "Layout640"}, shows("tabSync")},
        {"Layout181", {"RadioButton14", "Layout640"}, shows("tabSync")},
        {"Layout60", {"RadioButton13"}, shows("tabSync")},
        {"Layout61", {"RadioButton13"}, shows("tabSync")},
        // LFO tiles choose their LFO.
        {"Layout43", {"RadioButton13"},
         [](WindowDriver& d, const TPresetConfig& was) { EXPECT_NE(d.preset().Modu.ChLFO, was.Modu.ChLFO); }},
        {"Layout69", {"RadioButton13"},
         [](WindowDriver& d, const TPresetConfig& was) { EXPECT_NE(d.preset().Modu.TrLFO, was.Modu.TrLFO); }},
        {"Layout127", {"RadioButton14"},
         [](WindowDriver& d, const TPresetConfig& was) { EXPECT_NE(d.preset().Delay.LFO, was.Delay.LFO); }},
        // The chain's bypass tiles switch their block, and only it.
        {"Layout80", {},
         [](WindowDriver& d, const TPresetConfig& was) {
             // The gate starts at 0, so any other value means it switched. The reverb's bypass
             // must stay as it was, which shows that the click reached one block only.
             EXPECT_NE(d.preset().Gate.Bypass, 0);
             EXPECT_EQ(d.preset().Reverb.Bypass, was.Reverb.Bypass);
         }},
        {"Layout821", {},
         [](WindowDriver& d, const TPresetConfig&) { EXPECT_EQ(d.preset().Reverb.Bypass, 0); }},
        {"Layout817", {}, switchesBlock(link::blkIR)},
        {"Layout816", {}, switchesBlock(link::blkEQ)},
        {"Layout567", {}, switchesBlock(link::blkDyn)},
        {"Layout81", {}, switchesBlock(link::blkModu)},
        {"Layout820", {}, switchesBlock(link::blkDelay)},
    };
    return cases;
}

TEST(WindowClicks, EveryTileActsOnAClickThroughTheView)
{
    for (const ClickCase& c : clickCases()) {
        SCOPED_TRACE(c.control);
        // A new window for each row, so a bypass or page changed by one row cannot alter the next.
        WindowDriver driver(plainPreset());
        for (const char* name : c.before)
            ASSERT_TRUE(driver.click(name));
        // Taken after the clicks of `before`, so their effect is not counted as the tile's. For
        // Layout147 the copy already holds delay index 2.
        const TPresetConfig was = driver.preset();
        ASSERT_TRUE(driver.click(c.control));
        c.expect(driver, was);
    }
}

// Two toggles cancel out, for example gate 0 to 1 and back to 0, so an unchanged preset alone
// would also fit a tile that ignored both clicks. The single click at the end tells the two apart.
TEST(WindowClicks, AQuickDoubleClickOnABypassTileIsTwoClicksAndLeavesNothingPressed)
{
    for (const char* tile : {"Layout80", "Layout821", "Layout817", "Layout816", "Layout567", "Layout81", "Layout820"}) {
        SCOPED_TRACE(tile);
        WindowDriver driver(plainPreset());
        const TPresetConfig was = driver.preset();
        ASSERT_TRUE(driver.doubleClick(tile));
        // Switched and switched back.
        for (link::PresetBlock block : {link::blkGate, link::blkIR, link::blkEQ, link::blkDyn, link::blkModu,
                                        link::blkDelay, link::blkReverb})
            EXPECT_EQ(driver.preset().block(block)[1], was.block(block)[1]) << "block " << int(block);
        // A button that took a press but missed its release would still report itself down, even
        // though the preset looks right, so every button under the design root is looked at.
        for (const QAbstractButton* button : driver.window().designRoot()->findChildren<QAbstractButton*>())
            EXPECT_FALSE(button->isDown()) << button->objectName().toStdString() << " is drawn pressed";
        // And a third click counts once more.
        ASSERT_TRUE(driver.click(tile));
        // Any difference in the whole preset will do here; which block each tile switches is
        // checked by the table test.
        EXPECT_NE(driver.preset(), was);
    }
}

TEST(WindowClicks, ABypassTileActsOnTheReleaseInsideItOnly)
{
    WindowDriver driver(plainPreset());
    QWidget* tile = driver.find("Layout80");
    ASSERT_NE(tile, nullptr);
    QWindow* handle = driver.window().windowHandle();
    // Turns a point in the tile's coordinates into one in the main window's: through the scaled
    // view to its viewport, then to the window. The mouse events go to the native window handle
    // and so need window coordinates.
    auto at = [&](QPointF local) {
        return driver.scaledView().viewport()->mapTo(&driver.window(), driver.viewportPos(*tile, local));
    };
    const QPointF centre = QRectF(tile->rect()).center();

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at(centre));
    driver.settle();
    EXPECT_EQ(driver.preset().Gate.Bypass, 0) << "the press alone does nothing";
    // Slid off before letting go: no click.
    QTest::mouseMove(handle, at(centre + QPointF(0, 200)));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at(centre + QPointF(0, 200)));
    driver.settle();
    EXPECT_EQ(driver.preset().Gate.Bypass, 0);

    // A full click on the same spot comes last: it shows that the tile does work there, so the
    // zeros above come from the missing release and not from a point that missed the tile.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at(centre));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at(centre));
    driver.settle();
    EXPECT_NE(driver.preset().Gate.Bypass, 0);
}

TEST(WindowClicks, TheNewVersionNoticeOpensTheVersionPageAndAClickOnItClosesIt)
{
    WindowDriver driver;
    // The result of a version check is handed in directly, so the notice appears without a check
    // having to run.
    driver.window().versionPage()->VersionCheckStep(QStringLiteral("9.99"), QStringLiteral("Faster."));
    ASSERT_TRUE(driver.isShown("lbNewVersion"));
    ASSERT_TRUE(driver.click("lbNewVersion"));
    EXPECT_TRUE(driver.isShown("tabVersion"));
    ASSERT_TRUE(driver.click("Memo1"));
    EXPECT_TRUE(driver.isShown("tabDesktop"));
    // The page is opened a second time, now without the notice, to try its other way out,
    // Rectangle51.
    ASSERT_TRUE(driver.click("Layout485"));
    ASSERT_TRUE(driver.click("Rectangle51"));
    EXPECT_TRUE(driver.isShown("tabDesktop"));
}

TEST(WindowClicks, PasteIsGreyUntilACopyTookAndTheVersionPageShowsNoEmptyDescription)
{
    WindowDriver driver;
    auto* paste = driver.find<QAbstractButton>("Layout475");
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled()) << "nothing copied yet";
    ASSERT_TRUE(driver.click("Layout478"));
    EXPECT_TRUE(paste->isEnabled()) << "the copy took";

    // This window was never given a check result, so Memo1 has no text to show and must stay
    // hidden while its page is open.
    ASSERT_TRUE(driver.click("Layout485"));
    EXPECT_TRUE(driver.isShown("tabVersion"));
    EXPECT_FALSE(driver.isShown("Memo1")) << "no description came";
}

}  // namespace
}  // namespace irr::sim
