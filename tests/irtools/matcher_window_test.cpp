// The tone matcher in the window, used through the scaled view: the drawer's
// button opens it, its close tile goes back to the editor, TEST SIGNAL slides
// the overlay in, and the window's own dialog services answer the page's
// dialogs.
#include "signal/SignalTestSupport.h"

#include "editor/shell/DesktopPage.h"
#include "editor/shell/MainWindow.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/widgets/SlidePanel.h"
#include "irtools/ToneMatcherPage.h"
#include "signal/SignalLibrary.h"
#include "support/window/WindowDriver.h"

#include <QStackedWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace irr::irtools {
namespace {

// The window on the editor with the matcher's state set up as the program's start does.
struct MatcherWindow {
    MatcherWindow() { signal::xInitMatcher(); }
    sim::WindowDriver d;
    QString page() const { return editor::currentPageName(d.window().tabMain()); }
    bool drawerShown() const { return d.window().desktop()->drawer()->isShown(); }
    bool matcherDone() const
    {
        return QTest::qWaitFor([&] { return !d.window().matcher()->busy(); }, 20000);
    }
    // The drawer's TONE MATCHER button, with the drawer slid in first.
    bool openMatcher() { return d.click("lyMenu") && d.click("btnToneMatcher"); }
};

TEST(ToneMatcherWindow, TheDrawerButtonOpensThePageAndTheCloseTileReturns)
{
    MatcherWindow w;
    ASSERT_TRUE(w.d.click("lyMenu"));
    ASSERT_TRUE(w.drawerShown());
    ASSERT_TRUE(w.d.click("btnToneMatcher"));
    EXPECT_EQ(w.page(), "tabMatcher");
    EXPECT_TRUE(w.drawerShown());  // left as it is

    ASSERT_TRUE(w.d.click("Layout309"));
    EXPECT_EQ(w.page(), "tabDesktop");
    EXPECT_FALSE(w.drawerShown());
}

TEST(ToneMatcherWindow, TheDrawerButtonDoesNothingWhileControlsAreFilled)
{
    MatcherWindow w;
    ASSERT_TRUE(w.d.click("lyMenu"));
    w.d.state().UIUpdating.store(true);
    ASSERT_TRUE(w.d.click("btnToneMatcher"));
    EXPECT_EQ(w.page(), "tabDesktop");
    w.d.state().UIUpdating.store(false);
}

TEST(ToneMatcherWindow, TestSignalSlidesTheOverlayInAndItsCloseTileOut)
{
    MatcherWindow w;
    ASSERT_TRUE(w.openMatcher());
    ASSERT_TRUE(w.d.click("Button17"));
    EXPECT_TRUE(w.d.window().overlayShown());
    EXPECT_EQ(editor::currentPageName(w.d.window().tabsUP()), "tabTestSignal");
    EXPECT_EQ(w.d.find("MultiView2")->height(), editor::MainForm::kOverlayHeight);
    ASSERT_TRUE(w.d.click("Layout316"));
    EXPECT_FALSE(w.d.window().overlayShown());
}

TEST(ToneMatcherWindow, SavingATestSignalClosesTheOverlayAndACancelDoesNot)
{
    MatcherWindow w;
    signal::test::TempDir dir;
    ASSERT_TRUE(w.openMatcher());
    ASSERT_TRUE(w.d.click("Button17"));
    ASSERT_TRUE(w.d.click("Button1"));  // cancelled
    EXPECT_TRUE(w.d.window().overlayShown());
    w.d.services().chosenPath = QString::fromStdString((dir.path() / "TestSignal").string());
    ASSERT_TRUE(w.d.click("Button1"));
    EXPECT_FALSE(w.d.window().overlayShown());
    ASSERT_TRUE(w.matcherDone());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "TestSignal.wav"));
    EXPECT_TRUE(w.d.services().messages.empty());
}

TEST(ToneMatcherWindow, ThePageAsksTheWindowsDialogsAndMessages)
{
    MatcherWindow w;
    signal::test::TempDir dir;
    signal::test::writeMono(dir.path() / "take.wav", signal::test::noise(4800, 3), 48000);
    ASSERT_TRUE(w.openMatcher());
    w.d.services().chosenOpenPath = QString::fromStdString((dir.path() / "take.wav").string());
    ASSERT_TRUE(w.d.click("EditButton4"));
    EXPECT_EQ(w.d.services().openDialogCalls, 1);
    ASSERT_TRUE(w.d.click("Button16"));
    ASSERT_TRUE(w.matcherDone());
    EXPECT_GT(signal::xGetSpectrumsLength(0), 0);
    EXPECT_EQ(w.d.services().messages, std::vector<QString>({"Please load data to both Spectrums!"}));
}

}  // namespace
}  // namespace irr::irtools
