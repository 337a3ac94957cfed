// The IR slot lists and memory buttons in the window: the link's list refresh
// fills all ten lists and closes the overlay panel, FORMAT asks in the panel
// before anything is queued, and the IR pages' re-read areas queue the name read.
#include "IrtoolsTestSupport.h"

#include "editor/ConnectionScreens.h"
#include "editor/EditorView.h"
#include "editor/EditorViewEmbedding.h"
#include "editor/MainWindow.h"
#include "editor/StartupHooks.h"
#include "irtools/IrMemory.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace irr::irtools {
namespace {

using testing::pumpUntil;

constexpr std::array<const char*, 10> kLists{"lbIRSingle", "lnIRDuoL", "lnIRDuoR", "lbIrA",     "lbIrB",
                                             "lbIrC",      "lbIrD",    "lbSerial", "lbSerialA", "lbSerialB"};

struct IrWindowRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    std::unique_ptr<editor::MainForm> form;

    IrWindowRig()
    {
        editor::ShellServices services;
        services.bluetoothPoweredOn = [] { return true; };
        services.requestPermissions = editor::grantAtOnce();
        services.showMessage = [](QWidget*, const QString&) {};
        link::Timing timing;
        timing.taskJoin = std::chrono::milliseconds(1000);
        form = std::make_unique<editor::MainForm>(state, timing, editor::StartupHooks{}, services);
        editor::embedEditorView(*form, new editor::EditorView(*state));
        form->FormCreate();
        form->show();
        form->showMainPage("tabDesktop");
        state->setConnState(link::connUsb);
        state->withImages([](link::LinkImages& im) {
            const char name[] = "CAB1";
            std::copy(name, name + 4, im.IRNames[12].begin());
        });
        form->screens().refreshIRLists();  // as the read-out ends
    }
    template <class T = QWidget>
    T* find(const char* name) const
    {
        auto* widget = form->designRoot()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    std::vector<link::Command> taken()
    {
        std::vector<link::Command> out;
        while (auto cmd = state->beginPass()) {
            state->endPass();
            if (cmd->number == link::pcNone)
                break;
            out.push_back(*cmd);
        }
        return out;
    }
    static void click(QWidget* w)
    {
        const QPointF at(3, 3);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }
};

TEST(IrMemoryWindow, TheLinksListRefreshFillsAllTenListsAndClosesTheOverlay)
{
    IrWindowRig rig;
    for (const char* name : kLists) {
        auto* list = rig.find<QListWidget>(name);
        ASSERT_EQ(list->count(), 200) << name;
        EXPECT_EQ(list->item(12)->text(), QStringLiteral("12: CAB1")) << name;
    }
    rig.form->showOverlay(QStringLiteral("tabIRFormat"));
    ASSERT_TRUE(pumpUntil([&] { return rig.form->overlayShown(); }));

    rig.state->withImages([](link::LinkImages& im) {
        im.IRNames[12][0] = 0;
        im.IRNames[199] = im.IRNames[12];
        im.IRNames[199][0] = 'Z';
    });
    rig.form->screens().refreshIRLists();
    for (const char* name : kLists) {
        auto* list = rig.find<QListWidget>(name);
        EXPECT_EQ(list->item(12)->text(), QStringLiteral("12: EMPTY SLOT")) << name;
        EXPECT_EQ(list->item(199)->text(), QStringLiteral("199: ZAB1")) << name;
    }
    EXPECT_TRUE(pumpUntil([&] { return !rig.form->overlayShown(); }));
}

TEST(IrMemoryWindow, FormatAsksInTheOverlayAndTheConfirmationQueuesTheErase)
{
    IrWindowRig rig;
    auto* format = rig.find<QPushButton>("Rectangle239");
    ASSERT_TRUE(format->isEnabled());
    format->click();
    ASSERT_TRUE(pumpUntil([&] { return rig.form->overlayShown(); }));
    EXPECT_EQ(rig.form->tabsUP()->currentWidget()->objectName(), QStringLiteral("tabIRFormat"));
    EXPECT_TRUE(rig.taken().empty());

    IrWindowRig::click(rig.find("Layout82"));
    const auto cmds = rig.taken();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].number, link::pcFormatIRFS);
}

TEST(IrMemoryWindow, ExportQueuesTheSelectedSlotWithItsItemText)
{
    IrWindowRig rig;
    rig.find<QListWidget>("lbIRSingle")->setCurrentRow(12);
    rig.find<QPushButton>("Rectangle31")->click();
    const auto cmds = rig.taken();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].number, link::pcExportIR);
    EXPECT_EQ(cmds[0].CmdArg1(), 12);
    EXPECT_EQ(cmds[0].CmdFileName, "12: CAB1");
}

TEST(IrMemoryWindow, TheIrPagesReReadAreasQueueTheNameRead)
{
    IrWindowRig rig;
    for (const char* area : {"Layout487", "Layout489", "Layout566", "Layout545", "Layout807", "Layout811",
                             "Layout343", "Layout345"}) {
        IrWindowRig::click(rig.find(area));
        const auto cmds = rig.taken();
        ASSERT_EQ(cmds.size(), 1u) << area;
        EXPECT_EQ(cmds[0].number, link::pcGetIRNames) << area;
    }
    // A click the on box takes is no re-read.
    IrWindowRig::click(rig.find("cbIRSingle"));
    for (const auto& cmd : rig.taken())
        EXPECT_NE(cmd.number, link::pcGetIRNames);
}

TEST(IrMemoryWindow, WithoutALinkTheMemoryButtonsAreGreyed)
{
    IrWindowRig rig;
    rig.state->setConnState(link::connNone);
    rig.form->screens().refreshIRLists();
    for (const char* name : {"Rectangle236", "Rectangle237", "Rectangle31", "Rectangle246", "Rectangle28"})
        EXPECT_FALSE(rig.find<QPushButton>(name)->isEnabled()) << name;
}

}  // namespace
}  // namespace irr::irtools
