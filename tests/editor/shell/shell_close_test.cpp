// Closing the window: every request passes the "CLOSE APPLICATION?" overlay;
// "CLOSE" says goodbye to a unit on USB and then ends the tasks.
#include "editor/ShellTestSupport.h"

#include "editor/shell/DesktopPage.h"
#include "editor/widgets/SlidePanel.h"
#include "editor/wiring/ProgramHooks.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using testing::FakeServices;
using testing::fastTiming;
using testing::pumpUntil;
using testing::testApp;

// Each test gets its own window: a real MainForm over fake services and idle start-up hooks, so
// the tests play the link themselves by setting ConnState and reading the command queue. The form
// is declared last and so destroyed first, while the state, fakes and timing it was built with
// still exist.
struct CloseRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    link::Timing timing = fastTiming();
    std::unique_ptr<MainForm> form;

    CloseRig()
    {
        // Qt needs its application object before the first widget is constructed, so this comes
        // before the form.
        testApp();
        form = std::make_unique<MainForm>(state, timing, idleStartupHooks(), fakes.services());
        form->FormCreate();
        form->show();
    }
    QWidget* tabCloseReq() const { return form->designRoot()->findChild<QWidget*>("tabCloseReq"); }
    // findChild matches both type and object name and gives null for anything else, so the name
    // must belong to a QPushButton in the window.
    QPushButton* tile(const char* name) const { return form->designRoot()->findChild<QPushButton*>(name); }
    SlidePanel* overlay() const { return form->designRoot()->findChild<SlidePanel*>("MultiView2"); }
};

TEST(ShellClose, ACloseRequestShowsTheOverlayAndKeepsTheWindow)
{
    CloseRig rig;
    // QWidget::close() returns false when the close event was ignored, which is how the window
    // survives the request.
    EXPECT_FALSE(rig.form->close());
    EXPECT_TRUE(rig.form->isVisible());
    EXPECT_TRUE(rig.form->overlayShown());
    EXPECT_EQ(rig.form->tabsUP()->currentWidget(), rig.tabCloseReq());
    EXPECT_EQ(rig.overlay()->height(), 150);
    // The panel slides down to the top edge of the window.
    EXPECT_TRUE(pumpUntil([&] { return rig.overlay()->pos() == QPoint(0, 0); }));

    auto* question = rig.tabCloseReq()->findChild<QLabel*>("lbCloseQuestion");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "CLOSE APPLICATION?");
    EXPECT_EQ(rig.tile("Layout318")->text(), "CLOSE");
    EXPECT_EQ(rig.tile("Layout319")->text(), "CANCEL");
    EXPECT_EQ(rig.tile("Layout318")->width(), 260);
    EXPECT_LT(rig.tile("Layout318")->x(), rig.tile("Layout319")->x());
    // Asking alone must not end the tasks; the flag is raised only after "CLOSE" is clicked.
    EXPECT_FALSE(rig.state->StopThreads.load());
}

TEST(ShellClose, CancelKeepsRunningAndTheNextRequestAsksAgain)
{
    CloseRig rig;
    rig.form->close();
    rig.tile("Layout319")->click();
    // Tag carries the answer: 0 after a cancel, 1 after a confirm, as the next test checks.
    EXPECT_EQ(rig.tabCloseReq()->property("Tag").toInt(), 0);
    EXPECT_FALSE(rig.form->overlayShown());
    // overlayShown() turns false with the click, but the panel is hidden only once events have
    // run, so this has to be pumped for.
    EXPECT_TRUE(pumpUntil([&] { return rig.overlay()->isHidden(); }));
    EXPECT_TRUE(rig.form->isVisible());

    // Asked a second time, because a cancel that left its answer behind could let the next request
    // close the window unasked.
    EXPECT_FALSE(rig.form->close());
    EXPECT_TRUE(rig.form->overlayShown());
    EXPECT_TRUE(rig.form->isVisible());
}

TEST(ShellClose, ConfirmWithoutAUnitClosesAtOnceAndStopsTheTasks)
{
    CloseRig rig;
    rig.form->close();
    // click() runs the connected handler before it returns, so the time around it includes a wait
    // made inside that handler.
    const auto start = std::chrono::steady_clock::now();
    rig.tile("Layout318")->click();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(rig.form->isVisible());
    EXPECT_EQ(rig.tabCloseReq()->property("Tag").toInt(), 1);
    EXPECT_TRUE(rig.state->StopThreads.load());
    EXPECT_TRUE(rig.form->tasksJoined());
    EXPECT_EQ(rig.state->pendingCount(), 0u);
    // Together with the empty queue this shows that the goodbye was left out and also its wait.
    EXPECT_LT(took, rig.timing.goodbyeWait);
}

TEST(ShellClose, ConfirmOverBluetoothSendsNoGoodbye)
{
    CloseRig rig;
    // Only the state value changes here, no link is opened; the choice between goodbye and
    // immediate close must follow from ConnState.
    rig.state->setConnState(link::connBle);
    rig.form->close();
    const auto start = std::chrono::steady_clock::now();
    rig.tile("Layout318")->click();
    EXPECT_LT(std::chrono::steady_clock::now() - start, rig.timing.goodbyeWait);
    EXPECT_EQ(rig.state->pendingCount(), 0u);
    EXPECT_FALSE(rig.form->isVisible());
}

TEST(ShellClose, ConfirmOverUsbQueuesTheGoodbyeAndWaitsBeforeClosing)
{
    CloseRig rig;
    rig.state->setConnState(link::connUsb);
    rig.form->close();
    const auto start = std::chrono::steady_clock::now();
    rig.tile("Layout318")->click();
    const auto took = std::chrono::steady_clock::now() - start;
    // The click must hold the window for the full goodbyeWait, which gives a running task time to
    // send the command before StopThreads ends it.
    EXPECT_GE(took, rig.timing.goodbyeWait);
    ASSERT_EQ(rig.state->pendingCount(), 1u);  // the idle task stand-in serves nothing
    // beginPass() hands out the queued command as the USB task would get it, so the test can look
    // at its number.
    const std::optional<link::Command> goodbye = rig.state->beginPass();
    ASSERT_TRUE(goodbye.has_value());
    EXPECT_EQ(goodbye->number, 56u);
    EXPECT_FALSE(rig.form->isVisible());
    EXPECT_TRUE(rig.state->StopThreads.load());
}

TEST(ShellClose, MenuIconOpensAndClosesTheDrawer)
{
    CloseRig rig;
    auto* drawer = rig.form->designRoot()->findChild<SlidePanel*>("MultiView1");
    auto* menu = rig.form->designRoot()->findChild<QPushButton*>("lyMenu");
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(drawer->isShown());
    EXPECT_EQ(menu->size(), QSize(50, 65));
    menu->click();
    EXPECT_TRUE(drawer->isShown());
    EXPECT_EQ(drawer->size(), QSize(210, 650));
    // The drawer is 210 wide in a window 1280 wide, so its resting x is 1280 - 210 = 1070.
    EXPECT_TRUE(pumpUntil([&] { return drawer->x() == 1280 - 210; }));  // at the right edge
    std::vector<QString> texts;
    // The search starts at the drawer, not the window, so it also shows that the three buttons sit
    // inside it. The order of the texts is that of this list, not of the layout.
    for (const char* name : {"btnExport", "btnImport", "btnToneMatcher"})
        texts.push_back(drawer->findChild<QPushButton*>(name)->text());
    EXPECT_EQ(texts, (std::vector<QString>{"EXPORT PRESET", "IMPORT PRESET", "TONE MATCHER"}));
    menu->click();
    EXPECT_FALSE(drawer->isShown());
    EXPECT_TRUE(pumpUntil([&] { return drawer->isHidden(); }));
}

TEST(ShellClose, OverlayPagesAddedByOthersShowInTheSamePanel)
{
    CloseRig rig;
    auto* page = new QWidget;
    // The name and the button have to be in place before addOverlayPage(), which stops the program
    // on a tabSync page without its close tile.
    page->setObjectName("tabSync");
    (new QPushButton(page))->setObjectName("Layout592");
    rig.form->addOverlayPage(page);
    rig.form->showOverlay(page);
    EXPECT_TRUE(rig.form->overlayShown());
    // Being the current widget of a QStackedWidget makes the page its child, so the stack deletes
    // it with the window.
    EXPECT_EQ(rig.form->tabsUP()->currentWidget(), page);
    rig.form->hideOverlay();
    EXPECT_FALSE(rig.form->overlayShown());
    // A close request switches the panel to its own page.
    rig.form->close();
    EXPECT_EQ(rig.form->tabsUP()->currentWidget(), rig.tabCloseReq());
}

// The program's own hooks: the USB task looks at the real HID bus (no unit on
// a test machine) and still ends promptly when the window closes.
TEST(ShellClose, TheProgramsRealTasksEndWithTheWindow)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    const link::Timing timing = fastTiming();
    MainForm form(state, timing, programStartupHooks(), fakes.services());
    form.FormCreate();
    form.show();
    // Read straight after show() without pumping events, so start-up must have set the flag by
    // then.
    EXPECT_TRUE(state->PoolReady.load());
    form.close();
    const auto start = std::chrono::steady_clock::now();
    form.designRoot()->findChild<QPushButton*>("Layout318")->click();
    // Nothing is pumped between the click and this check, so the join has to happen within the
    // click itself.
    EXPECT_TRUE(form.tasksJoined());
    EXPECT_LT(std::chrono::steady_clock::now() - start, timing.taskJoin);
    EXPECT_EQ(state->connState(), link::connNone);
}

}  // namespace
}  // namespace irr::editor
