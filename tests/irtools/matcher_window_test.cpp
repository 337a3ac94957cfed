// The tone matcher in the window: the drawer's button opens it, its close
// tile goes back to the editor, TEST SIGNAL slides the overlay in, and the
// window's own dialog services answer the page's dialogs.
#include "IrtoolsTestSupport.h"
#include "signal/SignalTestSupport.h"

#include "editor/shell/DesktopPage.h"
#include "editor/shell/MainWindow.h"
#include "editor/shell/ShellWidgets.h"
#include "editor/shell/SlidePanel.h"
#include "editor/wiring/StartupHooks.h"
#include "irtools/ToneMatcherPage.h"
#include "signal/SignalLibrary.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace irr::irtools {
namespace {

using testing::pumpUntil;

struct WindowRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    QStringList messages;
    QString openAnswer;
    QString saveAnswer;
    int openCalls = 0;
    std::unique_ptr<editor::MainForm> form;

    WindowRig()
    {
        signal::xInitMatcher();
        editor::ShellServices services;
        services.bluetoothPoweredOn = [] { return true; };
        services.requestPermissions = editor::grantAtOnce();
        services.showMessage = [this](QWidget*, const QString& text) { messages << text; };
        services.chooseSaveFile = [this](QWidget*, const QString&, const QString&) { return saveAnswer; };
        services.chooseOpenFile = [this](QWidget*, const QString&) {
            ++openCalls;
            return openAnswer;
        };
        link::Timing timing;
        timing.taskJoin = std::chrono::milliseconds(1000);
        form = std::make_unique<editor::MainForm>(state, timing, editor::StartupHooks{}, services);
        form->FormCreate();
        form->show();
        form->showMainPage("tabDesktop");
    }
    template <class T = QWidget>
    T* find(const char* name) const
    {
        auto* widget = form->designRoot()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString page() const { return editor::currentPageName(form->tabMain()); }
};

TEST(ToneMatcherWindow, TheDrawerButtonOpensThePageAndTheCloseTileReturns)
{
    WindowRig rig;
    rig.form->lyMenuClick();
    ASSERT_TRUE(rig.form->desktop()->drawer()->isShown());
    rig.find<QPushButton>("btnToneMatcher")->click();
    EXPECT_EQ(rig.page(), "tabMatcher");
    EXPECT_TRUE(rig.form->desktop()->drawer()->isShown());  // left as it is

    rig.find<QPushButton>("Layout309")->click();
    EXPECT_EQ(rig.page(), "tabDesktop");
    EXPECT_FALSE(rig.form->desktop()->drawer()->isShown());
}

TEST(ToneMatcherWindow, TheDrawerButtonDoesNothingWhileControlsAreFilled)
{
    WindowRig rig;
    rig.state->UIUpdating.store(true);
    rig.find<QPushButton>("btnToneMatcher")->click();
    EXPECT_EQ(rig.page(), "tabDesktop");
    rig.state->UIUpdating.store(false);
}

TEST(ToneMatcherWindow, TestSignalSlidesTheOverlayInAndItsCloseTileOut)
{
    WindowRig rig;
    rig.find<QPushButton>("btnToneMatcher")->click();
    rig.find<QPushButton>("Button17")->click();
    EXPECT_TRUE(rig.form->overlayShown());
    EXPECT_EQ(editor::currentPageName(rig.form->tabsUP()), "tabTestSignal");
    EXPECT_EQ(rig.find("MultiView2")->height(), editor::MainForm::kOverlayHeight);
    rig.find<QPushButton>("Layout316")->click();
    EXPECT_FALSE(rig.form->overlayShown());
}

TEST(ToneMatcherWindow, SavingATestSignalClosesTheOverlayAndACancelDoesNot)
{
    WindowRig rig;
    signal::test::TempDir dir;
    rig.find<QPushButton>("btnToneMatcher")->click();
    rig.find<QPushButton>("Button17")->click();
    rig.find<QPushButton>("Button1")->click();  // cancelled
    EXPECT_TRUE(rig.form->overlayShown());
    rig.saveAnswer = QString::fromStdString((dir.path() / "TestSignal").string());
    rig.find<QPushButton>("Button1")->click();
    EXPECT_FALSE(rig.form->overlayShown());
    ASSERT_TRUE(pumpUntil([&] { return !rig.form->matcher()->busy(); }));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "TestSignal.wav"));
    EXPECT_TRUE(rig.messages.isEmpty());
}

TEST(ToneMatcherWindow, ThePageAsksTheWindowsDialogsAndMessages)
{
    WindowRig rig;
    signal::test::TempDir dir;
    signal::test::writeMono(dir.path() / "take.wav", signal::test::noise(4800, 3), 48000);
    rig.find<QPushButton>("btnToneMatcher")->click();
    rig.openAnswer = QString::fromStdString((dir.path() / "take.wav").string());
    rig.find<QToolButton>("EditButton4")->click();
    EXPECT_EQ(rig.openCalls, 1);
    rig.find<QPushButton>("Button16")->click();
    ASSERT_TRUE(pumpUntil([&] { return !rig.form->matcher()->busy(); }));
    EXPECT_GT(signal::xGetSpectrumsLength(0), 0);
    EXPECT_EQ(rig.messages, QStringList({"Please load data to both Spectrums!"}));
}

}  // namespace
}  // namespace irr::irtools
