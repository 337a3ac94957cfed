// The IR slot lists and memory buttons in the window: the link's list refresh
// fills all ten lists and closes the overlay panel, FORMAT asks in the panel
// before anything is queued, and the IR pages' re-read areas queue the name read.
#include "IrtoolsTestSupport.h"

#include "controls/KnobWidget.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/effects/EditorView.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/wiring/StartupHooks.h"
#include "irtools/IrMemory.h"
#include "irtools/IrSlotLists.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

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

    // The overlay's close button closes it and is no re-read.
    rig.find<QPushButton>("Layout592")->click();
    EXPECT_TRUE(pumpUntil([&] { return !rig.form->overlayShown(); }));
    EXPECT_TRUE(rig.taken().empty());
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
    // Every page's and overlay's re-read area, each queueing the name read once.
    for (const char* area : {
             "Layout583",                                                    // tabGate
             "Layout603",                                                    // tabEQ
             "Layout621",                                                    // tabDynamic
             "Layout675", "Layout59", "Layout52",                            // tabMod
             "Layout639",                                                    // tabDelay
             "Layout146",                                                    // tabDelayQuad
             "Layout693", "Layout694",                                       // tabReverb
             "Layout487", "Layout489", "Layout490", "Layout491",             // tabSingle
             "Layout566", "Layout545", "Layout781", "Layout546",             // tabDuo
             "Layout807", "Layout808", "Layout809", "Layout810", "Layout811",  // tabQuad
             "Layout343", "Layout345", "Layout346", "Layout347",             // tabIRSerial
             "Layout827", "Layout828", "Layout832", "Layout833", "Layout841",  // tabEQUvals
             "Layout844", "Layout850", "Layout853", "Layout856", "Layout859", "Layout862",
             "Layout75",                                                     // tabSync
             "Layout84", "Layout86",                                         // tabIRFormat
             "Layout315",                                                    // tabTestSignal
         }) {
        QWidget* widget = rig.find(area);
        ASSERT_NE(widget, nullptr);
        IrWindowRig::click(widget);
        const auto cmds = rig.taken();
        ASSERT_EQ(cmds.size(), 1u) << area;
        EXPECT_EQ(cmds[0].number, link::pcGetIRNames) << area;
    }
    // A click the on box takes is no re-read.
    for (const char* box : {"cbIRSingle", "cbGate"}) {
        IrWindowRig::click(rig.find(box));
        for (const auto& cmd : rig.taken())
            EXPECT_NE(cmd.number, link::pcGetIRNames) << box;
    }
}

TEST(IrMemoryWindow, WithoutALinkTheMemoryButtonsAreGreyed)
{
    IrWindowRig rig;
    rig.state->setConnState(link::connNone);
    rig.form->screens().refreshIRLists();
    for (const char* name : {"Rectangle236", "Rectangle237", "Rectangle31", "Rectangle246", "Rectangle28"})
        EXPECT_FALSE(rig.find<QPushButton>(name)->isEnabled()) << name;
}

// Refilled lists lose their selections; the preset's slots come back at once,
// or the next knob move on the single or serial page would store slot 0. The
// refresh itself writes nothing, and the marks are the player's to read only.
TEST(IrMemoryWindow, AListRefreshWritesNothingAndKeepsThePresetsSlots)
{
    struct Case {
        int mode;
        const char* knob;
        std::vector<std::pair<const char*, int>> lists;  // list, its slot
    };
    for (const Case& c : {Case{1, "Knob91", {{"lbIRSingle", 42}}},
                          Case{4, "Knob42", {{"lbSerial", 7}, {"lbSerialA", 150}, {"lbSerialB", 199}}}}) {
        IrWindowRig rig;
        rig.state->withImages([](link::LinkImages& im) {
            im.Preset.IR.Index = 4;  // fill the serial fields whatever the mode
            im.Preset.IR.LeftMixer[0].IR = 7;
            im.Preset.IR.RightMixer[0].IR = 150;
            im.Preset.IR.RightMixer[1].IR = 199;
        });
        rig.state->withImages([&](link::LinkImages& im) {
            im.Preset.IR.Index = static_cast<link::Byte>(c.mode);
            if (c.mode == 1)
                im.Preset.IR.LeftMixer[0].IR = 42;
        });
        auto* view = rig.form->designRoot()->findChild<editor::EditorView*>();
        ASSERT_NE(view, nullptr);
        rig.state->UIUpdating.store(false);
        view->RefreshPage(editor::pageIR);
        const auto before = rig.state->withImages([](const link::LinkImages& im) { return im.Preset; });
        rig.form->screens().refreshIRLists();  // as after an IR was stored
        EXPECT_TRUE(rig.state->withImages([](const link::LinkImages& im) { return im.Preset; }) == before)
            << "mode " << c.mode;

        for (const auto& [name, slot] : c.lists) {
            auto* list = rig.find<QListWidget>(name);
            EXPECT_EQ(list->currentRow(), slot) << name;
            EXPECT_TRUE(slotMarked(list->item(slot))) << name;
            // Space toggles a user-checkable item; the mark follows the slot byte only.
            list->setFocus();
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(list, &space);
            EXPECT_TRUE(slotMarked(list->item(slot))) << name;
            EXPECT_FALSE(list->item(slot)->flags().testFlag(Qt::ItemIsUserCheckable)) << name;
        }
        auto* knob = rig.find<controls::KnobWidget>(c.knob);
        knob->SetKvalue(knob->Kvalue() + 1);
        const auto ir = rig.state->withImages([](const link::LinkImages& im) { return im.Preset.IR; });
        EXPECT_EQ(ir.LeftMixer[0].IR, c.mode == 1 ? 42 : 7);
        if (c.mode == 4) {
            EXPECT_EQ(ir.RightMixer[0].IR, 150);
            EXPECT_EQ(ir.RightMixer[1].IR, 199);
        }
    }
}

// ADD in the window: each file's job runs while the handler waits, the job's
// list refresh (a call onto the main thread) runs inside that wait, and the
// thin bar pbMain counts the files.
TEST(IrMemoryWindow, AddWaitsForEachJobAndRunsItsListRefresh)
{
    IrWindowRig rig;
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"a.wav", "b.wav"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        files << f.fileName();
    }
    auto* memory = rig.form->designRoot()->findChild<IrMemory*>(QStringLiteral("IrMemory"));
    ASSERT_NE(memory, nullptr);
    auto* bar = rig.find<QProgressBar>("pbMain");
    std::vector<std::pair<int, int>> bars;
    IrMemoryServices services;
    services.chooseOpenFiles = [&](QWidget*, const QString&) { return files; };
    services.showProgress = [&](int value, int maximum) {
        bar->setMaximum(maximum);
        bar->setValue(value);
        bars.emplace_back(value, maximum);
    };
    memory->setServices(services);

    // Stands in for the USB task: a stored file gets a name and the lists refresh.
    int stored = 0;
    QTimer task;
    QObject::connect(&task, &QTimer::timeout, [&] {
        auto cmd = rig.state->beginPass();
        if (!cmd)
            return;
        if (cmd->number == link::pcAddIR) {
            rig.state->withImages([&](link::LinkImages& im) { im.IRNames[static_cast<std::size_t>(100 + stored)][0] = 'N'; });
            ++stored;
            rig.form->screens().refreshIRLists();
        }
        rig.state->endPass();
    });
    task.start(1);
    rig.find<QPushButton>("Rectangle237")->click();
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(rig.find<QListWidget>("lnIRDuoR")->item(101)->text(), QStringLiteral("101: N"));
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {0, 3}}));
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace irr::irtools
