// The overlay panel as a player meets it: each page opens from its control,
// shows alone in the panel, and closes with its close tile or Escape.
#include "support/window/WindowDriver.h"

#include "editor/shell/MainWindow.h"
#include "link/core/Command.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace irr::sim {
namespace {

struct OverlayCase {
    const char* page;
    std::vector<const char*> clicks;  // from the preset view to the open page
    const char* closeTile;
    std::vector<const char*> back = {};  // from the closed page back to the preset view
};

const OverlayCase kOverlays[] = {
    {"tabRename", {"Layout474"}, "Layout592"},
    {"tabConfirm", {"Layout476", "CornerButton1"}, "Layout592", {"Layout476"}},
    {"tabSync", {"RadioButton14", "Layout110"}, "Layout592"},
    {"tabIRFormat", {"RadioButton10", "Rectangle239"}, "Layout592"},
    {"tabEQUvals", {"RadioButton11", "Layout676"}, "Layout592"},
    {"tabTestSignal", {"lyMenu", "btnToneMatcher", "Button17"}, "Layout316"},
};

// One IR, stereo delay.
WindowDriver::Options plainPreset()
{
    WindowDriver::Options options;
    options.images = [](link::LinkImages& im) {
        im.Preset.IR.Index = 1;
        im.Preset.Delay.Index = 1;
    };
    return options;
}

// The names of the panel's pages that are visible.
std::vector<std::string> visibleOverlayPages(const WindowDriver& driver)
{
    std::vector<std::string> out;
    QStackedWidget* pages = driver.window().tabsUP();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isVisible())
            out.push_back(pages->widget(i)->objectName().toStdString());
    return out;
}

bool open(WindowDriver& driver, const OverlayCase& c)
{
    for (const char* name : c.clicks)
        if (!driver.click(name))
            return false;
    return true;
}

TEST(WindowOverlays, EachPageOpensAloneAndClosesWithItsTileAndWithEscape)
{
    for (const OverlayCase& c : kOverlays) {
        SCOPED_TRACE(c.page);
        WindowDriver driver(plainPreset());
        ASSERT_TRUE(open(driver, c));
        EXPECT_TRUE(driver.window().overlayShown());
        EXPECT_EQ(visibleOverlayPages(driver), std::vector<std::string>{c.page});

        ASSERT_TRUE(driver.click(QStringLiteral("%1/%2").arg(QLatin1String(c.page), QLatin1String(c.closeTile))));
        EXPECT_FALSE(driver.window().overlayShown());
        EXPECT_FALSE(driver.isShown(c.page));

        ASSERT_TRUE(driver.click(c.clicks.back()));
        ASSERT_TRUE(driver.isShown(c.page));
        driver.key(Qt::Key_Escape);
        EXPECT_FALSE(driver.window().overlayShown());
        EXPECT_FALSE(driver.isShown(c.page));
    }
}

TEST(WindowOverlays, OnePageAtATimeWhileThePlayerGoesFromOneToTheNext)
{
    // The band editor comes last: before it was first opened it showed
    // under every other page. Overlays cover the top bar, so each is closed
    // before the next is opened.
    WindowDriver driver(plainPreset());
    for (const OverlayCase& c : kOverlays) {
        SCOPED_TRACE(c.page);
        if (std::string(c.page) == "tabTestSignal")
            continue;  // on the tone matcher, not over the editor
        ASSERT_TRUE(open(driver, c));
        EXPECT_EQ(visibleOverlayPages(driver), std::vector<std::string>{c.page});
        driver.key(Qt::Key_Escape);
        EXPECT_EQ(visibleOverlayPages(driver), std::vector<std::string>{}) << "the panel slid out";
        for (const char* name : c.back)
            ASSERT_TRUE(driver.click(name));
    }
}

TEST(WindowOverlays, TheMenuDrawerClosesOnEscapeOnAClickOutsideAndWhenAnOverlayOpens)
{
    const auto drawerShown = [](WindowDriver& d) { return d.isShown("MultiView1"); };
    {
        WindowDriver driver(plainPreset());
        ASSERT_TRUE(driver.click("lyMenu"));
        ASSERT_TRUE(drawerShown(driver));
        driver.key(Qt::Key_Escape);
        EXPECT_FALSE(drawerShown(driver)) << "Escape";
    }
    {
        WindowDriver driver(plainPreset());
        ASSERT_TRUE(driver.click("lyMenu"));
        const QPointF besideTheDrawer(300, 400);
        ASSERT_TRUE(driver.click("lyMenuOutside", besideTheDrawer));
        EXPECT_FALSE(drawerShown(driver)) << "a click outside";
        EXPECT_TRUE(driver.isShown("tabPreset")) << "the click did nothing else";
    }
    {
        WindowDriver driver(plainPreset());
        ASSERT_TRUE(driver.click("lyMenu"));
        EXPECT_FALSE(driver.window().close());
        driver.settle();
        EXPECT_EQ(visibleOverlayPages(driver), std::vector<std::string>{"tabCloseReq"});
        EXPECT_FALSE(drawerShown(driver)) << "under the close request";
    }
}

TEST(WindowOverlays, TheBandEditorAndTheSyncListCloseWhenThePlayerSwitchesPage)
{
    for (const OverlayCase& c : kOverlays) {
        const std::string page = c.page;
        if (page != "tabEQUvals" && page != "tabSync")
            continue;
        SCOPED_TRACE(page);
        WindowDriver driver(plainPreset());
        ASSERT_TRUE(open(driver, c));
        ASSERT_TRUE(driver.click("RadioButton9"));  // the gate page
        EXPECT_TRUE(driver.isShown("tabGate"));
        EXPECT_FALSE(driver.window().overlayShown());
    }
}

TEST(WindowOverlays, TheRenameBoxHasTheKeysWhenItsOverlayOpens)
{
    WindowDriver driver(plainPreset());
    ASSERT_TRUE(driver.click("Layout474"));
    driver.keys("LEAD");
    driver.key(Qt::Key_Return);
    EXPECT_EQ(driver.preset().nameText(), "LEAD");
}

TEST(WindowOverlays, TheCloseRequestIsAPageOfThePanelAndEscapeCancelsIt)
{
    WindowDriver driver;
    EXPECT_FALSE(driver.window().close());
    driver.settle();
    EXPECT_EQ(visibleOverlayPages(driver), std::vector<std::string>{"tabCloseReq"});
    driver.key(Qt::Key_Escape);
    EXPECT_FALSE(driver.window().overlayShown());
    EXPECT_TRUE(driver.window().isVisible()) << "Escape cancels, it does not close";
}

// CANCEL keeps the window, and a later close asks again; CLOSE says goodbye to
// the unit on USB and closes the window.
TEST(WindowOverlays, TheCloseRequestsButtonsCancelOrSayGoodbyeAndClose)
{
    struct Case {
        const char* button;
        bool closes;
    };
    for (const Case& c : {Case{"Layout319", false}, Case{"Layout318", true}}) {
        SCOPED_TRACE(c.button);
        WindowDriver driver;
        EXPECT_FALSE(driver.window().close());
        driver.settle();
        ASSERT_TRUE(driver.click(c.button));
        EXPECT_EQ(driver.window().isVisible(), !c.closes);
        driver.state().PoolReady.store(true);
        const auto first = driver.state().beginPass();
        EXPECT_EQ(first && first->number == link::pcGoodbye, c.closes);
        if (!c.closes) {
            EXPECT_FALSE(driver.window().overlayShown());
            EXPECT_FALSE(driver.window().close());
            driver.settle();
            EXPECT_EQ(visibleOverlayPages(driver), std::vector<std::string>{"tabCloseReq"});
        }
    }
}

}  // namespace
}  // namespace irr::sim
