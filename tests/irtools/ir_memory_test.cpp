// The IR slot lists and the IR memory buttons: list texts, refresh, and the
// exact command each button queues (or refuses to queue without a USB link).

#include "irtools/IrMemory.h"
#include "irtools/IrSlotLists.h"
#include "link/core/LinkState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace irr::irtools {
namespace {

using link::Byte;
using link::Command;

// Copies the bytes into a zeroed array, so a short name is followed by zeros to the end. Text
// longer than the array is cut off, and text that fills it leaves no zero behind.
link::IRName nameOf(const std::string& text)
{
    link::IRName n{};
    for (std::size_t i = 0; i < text.size() && i < n.size(); ++i)
        n[i] = static_cast<Byte>(text[i]);
    return n;
}

// Covers the ends of the slot range, 0 and 199, along with names that have no end marker, a byte
// above ASCII, or leftovers behind a zeroed first byte.
TEST(IrSlotItemText, FormatsNumberAndNameOrEmptySlot)
{
    link::IRName full{};
    // No zero anywhere in the array: the formatter has to stop by itself, and the expected text
    // holds 62 letters.
    full.fill('A');
    link::IRName latin1 = nameOf("Caf");
    // The byte is expected back as the character U+00E9, so names are read as Latin-1. Read as
    // UTF-8, a lone 0xE9 would be malformed.
    latin1[3] = 0xE9;
    link::IRName emptyWithRest = nameOf("OLD");
    emptyWithRest[0] = 0;  // a deleted slot keeps the rest of its name
    const struct {
        link::IRName name;
        int slot;
        QString text;
    } cases[] = {
        {nameOf("CAB1"), 17, QStringLiteral("17: CAB1")},
        {link::IRName{}, 3, QStringLiteral("3: EMPTY SLOT")},
        {emptyWithRest, 0, QStringLiteral("0: EMPTY SLOT")},
        {full, 199, QStringLiteral("199: ") + QString(62, QLatin1Char('A'))},
        {latin1, 5, QStringLiteral("5: Caf") + QChar(0xE9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(irSlotItemText(c.name, c.slot), c.text) << c.slot;
}

// Builds the IR memory buttons on three panels against a real LinkState, with the dialogs, the
// format overlay and the progress bar replaced by recorders. Tests click a button and then read
// the queue through taken(), or let a FakeTask serve it.
class IrMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // missing directory.
        ASSERT_TRUE(dir.isValid());
        state.setConnState(link::connUsb);
        // With PoolReady false no pass can start, and taken() would come back empty whatever was
        // queued.
        state.PoolReady.store(true);
        state.UIUpdating.store(false);
        // Two named slots are enough, and the others stay empty. The colon inside the second name
        // checks that an export passes on the whole item text, separator and all.
        state.withImages([](link::LinkImages& im) {
            im.IRNames[17] = nameOf("CAB1");
            im.IRNames[12] = nameOf("CAB:12");
        });

        root = std::make_unique<QWidget>();
        root->resize(1280, 720);
        // Ten lists are refreshed together, but only the first three belong to a panel with
        // buttons. The widgets are children of root, which deletes them, so the raw pointers kept
        // here own nothing.
        for (int i = 0; i < 10; ++i) {
            auto* list = new QListWidget(root.get());
            list->setObjectName(QStringLiteral("list%1").arg(i));
            lists.push_back(list);
        }
        struct P {
            const char* name;
            IrMemoryPanel kind;
            int list;
        };
        for (const P& p : {P{"Rectangle232", IrMemoryPanel::Single, 0}, P{"Rectangle241", IrMemoryPanel::DuoLeft, 1},
                           P{"Rectangle27", IrMemoryPanel::DuoRight, 2}}) {
            auto* panel = new QWidget(root.get());
            panel->setObjectName(QString::fromLatin1(p.name));
            panel->resize(120, 320);
            buildIrMemoryButtons(panel, p.kind);
            panels.push_back({panel, p.kind, lists[static_cast<std::size_t>(p.list)]});
        }
        memory = std::make_unique<IrMemory>(state);
        IrMemoryServices services;
        // Both choosers share one dialog counter and one filter field. An empty answer stands for
        // a cancelled dialog.
        services.chooseOpenFile = [this](QWidget*, const QString& filter) {
            ++dialogs;
            lastFilter = filter;
            return openAnswer;
        };
        services.chooseOpenFiles = [this](QWidget*, const QString& filter) {
            ++dialogs;
            lastFilter = filter;
            return openManyAnswer;
        };
        services.showFormatOverlay = [this] { ++formatOverlays; };
        services.showProgress = [this](int value, int maximum) { progress.emplace_back(value, maximum); };
        memory->setServices(services);
        for (const auto& p : panels)
            memory->attachPanel(p.panel, p.kind, p.list);
        // Fills the lists last, because the tests select rows such as 17 and 199, which have to
        // exist by then.
        RefreshIRLists(state, lists);
    }

    // Creates a real file, since a path that does not exist is refused before anything is queued.
    // The four bytes are never decoded here; the file is closed when f goes out of scope.
    QString wav(const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        return path;
    }

    QPushButton* button(const char* name)
    {
        auto* b = root->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    // Everything queued so far, oldest first (taken as a link task would).
    std::vector<Command> taken()
    {
        std::vector<Command> out;
        for (;;) {
            auto cmd = state.beginPass();
            if (!cmd)
                break;
            // Each pass that began must be ended, including the one that found nothing, so this
            // comes before the check for pcNone. The command is a local copy and stays readable
            // afterwards.
            state.endPass();
            // An empty queue still yields a pass, whose command is pcNone; that is the normal way
            // out of the loop.
            if (cmd->number == link::pcNone)
                break;
            out.push_back(*cmd);
        }
        return out;
    }

    struct Panel {
        QWidget* panel;
        IrMemoryPanel kind;
        QListWidget* list;
    };

    QTemporaryDir dir;
    // Members are destroyed in reverse order, so memory goes before the state, the widgets and the
    // lists it was given. Keep it declared after them.
    link::LinkState state;
    std::unique_ptr<QWidget> root;
    std::vector<QListWidget*> lists;
    std::vector<Panel> panels;
    std::unique_ptr<IrMemory> memory;
    QString openAnswer;
    QStringList openManyAnswer;
    QString lastFilter;
    int dialogs = 0;
    int formatOverlays = 0;
    std::vector<std::pair<int, int>> progress;
};

// The first half checks the fill made by SetUp, the second half a refresh over lists that already
// hold rows, a selection and a mark.
TEST_F(IrMemoryTest, RefreshFillsEveryListWithTheTwoHundredSlotsAndDropsMarks)
{
    for (auto* list : lists) {
        ASSERT_EQ(list->count(), 200);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("0: EMPTY SLOT"));
        EXPECT_EQ(list->item(17)->text(), QStringLiteral("17: CAB1"));
        EXPECT_EQ(list->item(199)->text(), QStringLiteral("199: EMPTY SLOT"));
    }
    // Gives the refresh something to drop: a selected and marked row in one list, a selected row
    // in another.
    lists[3]->setCurrentRow(17);
    setSlotMark(lists[3]->item(17), true);
    lists[0]->setCurrentRow(5);

    state.withImages([](link::LinkImages& im) {
        // Only the first byte is cleared, so "AB1" is still in the slot, yet it must read as
        // empty.
        im.IRNames[17][0] = 0;
        im.IRNames[4] = nameOf("NEW");
    });
    RefreshIRLists(state, lists);
    for (auto* list : lists) {
        // Still 200 rows, so a refresh replaces the old items and does not append to them.
        ASSERT_EQ(list->count(), 200);
        EXPECT_EQ(list->item(17)->text(), QStringLiteral("17: EMPTY SLOT"));
        EXPECT_EQ(list->item(4)->text(), QStringLiteral("4: NEW"));
        EXPECT_TRUE(list->selectedItems().isEmpty());
        for (int i = 0; i < list->count(); ++i)
            ASSERT_FALSE(slotMarked(list->item(i))) << i;
    }
}

TEST_F(IrMemoryTest, ButtonsCarryTheirCaptionsAndHints)
{
    EXPECT_EQ(button("Rectangle236")->text(), QStringLiteral("PREVIEW"));
    EXPECT_EQ(button("Rectangle237")->toolTip(),
              QStringLiteral("Add IR's to device memory. Support multiple IR's selecting."));
    EXPECT_EQ(button("Rectangle30")->text(), QStringLiteral("APPEND"));
    EXPECT_EQ(button("Rectangle248")->toolTip(), QStringLiteral("Delete all IR's from the device"));
}

TEST_F(IrMemoryTest, EachButtonQueuesExactlyItsCommand)
{
    const QString file = wav("take.wav");
    struct Case {
        const char* button;
        int selectRow;  // on the panel's list; -1 none
        std::uint32_t number;
        // For delete and export this is the slot, up to 199; for a preview it is the buffer, 1 on
        // the right duo panel. The save commands carry 0 or 1.
        Byte arg1;
        // A preview carries the path of the chosen file, an export the text of the selected item
        // with its slot number, and the other commands nothing.
        std::string fileName;
    };
    const Case cases[] = {
        {"Rectangle236", -1, link::pcLoadIRPreview, 0, file.toStdString()},  // single PREVIEW
        {"Rectangle244", -1, link::pcLoadIRPreview, 0, file.toStdString()},  // duo left PREVIEW
        {"Rectangle28", -1, link::pcLoadIRPreview, 1, file.toStdString()},   // duo right PREVIEW: buffer 1
        {"Rectangle234", -1, link::pcSaveIR, 0, {}},
        {"Rectangle245", -1, link::pcSaveIR, 0, {}},
        {"Rectangle30", -1, link::pcSaveIR, 1, {}},
        {"Rectangle238", 17, link::pcDeleteIR, 17, {}},
        {"Rectangle247", 199, link::pcDeleteIR, 199, {}},
        {"Rectangle31", 12, link::pcExportIR, 12, "12: CAB:12"},
        {"Rectangle246", 0, link::pcExportIR, 0, "0: EMPTY SLOT"},
    };
    openAnswer = file;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QPushButton* b = button(c.button);
        ASSERT_TRUE(b->isEnabled());
        // The row is selected in the list paired with the panel that holds the button, so a button
        // wired to another panel's list would send the wrong slot or nothing.
        if (c.selectRow >= 0)
            for (const auto& p : panels)
                if (p.panel->isAncestorOf(b))
                    p.list->setCurrentRow(c.selectRow);
        b->click();
        // Draining the queue here also leaves it empty for the next case, which the count of
        // exactly one depends on.
        const auto cmds = taken();
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].number, c.number);
        EXPECT_EQ(cmds[0].CmdArg1(), c.arg1);
        EXPECT_EQ(cmds[0].CmdArg2(), 0);
        EXPECT_EQ(cmds[0].CmdFileName, c.fileName);
    }
    EXPECT_EQ(lastFilter, irFileFilter());
}

// No row is selected after SetUp, so neither the two delete buttons nor the two export buttons
// have a slot to act on.
TEST_F(IrMemoryTest, DeleteAndExportWithoutSelectionQueueNothing)
{
    for (const char* name : {"Rectangle238", "Rectangle247", "Rectangle31", "Rectangle246"})
        button(name)->click();
    EXPECT_TRUE(taken().empty());
}

TEST_F(IrMemoryTest, PreviewQueuesNothingWhenCancelledOrTheFileIsMissing)
{
    openAnswer.clear();
    button("Rectangle236")->click();
    openAnswer = dir.filePath(QStringLiteral("gone.wav"));
    button("Rectangle236")->click();
    // Two dialogs prove that both clicks got as far as the chooser, so it was the answer that
    // stopped them and not a disabled button.
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(taken().empty());
}

TEST_F(IrMemoryTest, FormatAsksFirstAndOnlyTheConfirmationQueuesTheErase)
{
    button("Rectangle239")->click();
    button("Rectangle248")->click();
    EXPECT_EQ(formatOverlays, 2);
    EXPECT_TRUE(taken().empty());

    // The page is wired up by hand, as the fixture's overlay service only counts. Its confirmed
    // signal is the one path here that leads to the erase.
    IrFormatPage page;
    QObject::connect(&page, &IrFormatPage::confirmed, memory.get(), &IrMemory::formatConfirmedClick);
    auto* confirm = page.findChild<QWidget*>(QStringLiteral("Layout82"));
    ASSERT_NE(confirm, nullptr);
    const QPointF at(10, 10);
    // The click is built from a press and a release sent straight to the widget, so the page need
    // not be shown. The release reports no buttons held, as Qt gives the state after the event.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, confirm->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(confirm, &e);
    }
    const auto cmds = taken();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].number, link::pcFormatIRFS);
}

TEST_F(IrMemoryTest, ReReadQueuesTheNameDirectory)
{
    memory->rereadNamesClick();
    const auto cmds = taken();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].number, link::pcGetIRNames);
}

// Without a unit, or over Bluetooth LE (whose task drops every IR job), the
// buttons are greyed and no handler opens a dialog or queues a command.
TEST_F(IrMemoryTest, WithoutAUsbLinkButtonsAreGreyedAndNothingIsQueued)
{
    // Valid files and selected rows are prepared so that the link state is the only thing left
    // that can make a handler refuse.
    openAnswer = wav("a.wav");
    openManyAnswer = {openAnswer};
    lists[0]->setCurrentRow(3);
    lists[1]->setCurrentRow(3);
    for (Byte conn : {Byte{link::connNone}, Byte{link::connBle}}) {
        SCOPED_TRACE(int(conn));
        state.setConnState(conn);
        // Set again after the state change so that a missing pass does not hide a command that was
        // queued by mistake.
        state.PoolReady.store(true);
        memory->updateEnabled();
        for (const char* name : {"Rectangle236", "Rectangle237", "Rectangle238", "Rectangle239", "Rectangle31",
                                 "Rectangle234", "Rectangle246", "Rectangle247", "Rectangle248", "Rectangle257",
                                 "Rectangle244", "Rectangle245", "Rectangle28", "Rectangle30"})
            EXPECT_FALSE(button(name)->isEnabled()) << name;
        // The handlers refuse too, whoever calls them.
        memory->previewClick(0, nullptr);
        memory->addClick(nullptr);
        memory->appendClick(1);
        memory->deleteClick(lists[0]);
        memory->exportClick(lists[1]);
        memory->formatClick();
        // Called directly, without the overlay before it: the confirmation has to check the link
        // itself, because the link may end while the question is open.
        memory->formatConfirmedClick();
        memory->rereadNamesClick();
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(formatOverlays, 0);
        EXPECT_TRUE(taken().empty());
    }
    state.setConnState(link::connUsb);
    memory->updateEnabled();
    EXPECT_TRUE(button("Rectangle236")->isEnabled());
}

// A stand-in for the USB task: serves one command per tick on the main thread.
struct FakeTask {
    explicit FakeTask(link::LinkState& s)
        : state(s)
    {
        // The timer fires only while an event loop runs on this thread. Commands are therefore
        // served while the code under test waits in its own loop, with no locking needed for
        // served.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto cmd = state.beginPass();
            if (!cmd)
                return;
            if (cmd->number != link::pcNone) {
                served.push_back(*cmd);
                if (onServe)
                    onServe(*cmd);
            }
            // Ends the pass after onServe has run, so the callback sees the queue while its job
            // still counts as running. Passes that found pcNone are ended here as well.
            state.endPass();
        });
        timer.start(1);
    }
    link::LinkState& state;
    QTimer timer;
    std::vector<Command> served;
    std::function<void(const Command&)> onServe;
};

// A job holds the link (no pass may start): a preview and an add are not
// refused without a word, they wait their turn and are served after it.
TEST_F(IrMemoryTest, PreviewAndAddWhileAJobRunsWaitTheirTurn)
{
    openAnswer = wav("p.wav");
    openManyAnswer = {wav("a.wav")};
    state.PoolReady.store(false);
    // The preview returns at once and leaves its command in the queue, which is why one is pending
    // before any task exists.
    button("Rectangle236")->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(state.pendingCount(), 1u);

    FakeTask task(state);
    QTimer::singleShot(30, [this] { state.PoolReady.store(true); });  // the job ends
    // This click returns only when the add is finished. The 30 ms timer and the task both fire
    // inside its wait, so the results can be checked straight after it.
    button("Rectangle237")->click();
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(task.served.size(), 2u);
    EXPECT_EQ(task.served[0].number, link::pcLoadIRPreview);
    EXPECT_EQ(task.served[1].number, link::pcAddIR);
}

TEST_F(IrMemoryTest, AddQueuesEachFileAfterThePreviousJobAndSkipsVanishedFiles)
{
    const QString a = wav("a.wav"), b = wav("b.wav"), c = wav("c.wav");
    openManyAnswer = {a, b, c};
    FakeTask task(state);
    // Each file is queued only once the job before it is done.
    std::vector<std::size_t> queuedWhenServed;
    // The served command has already left the queue at this point, so a count of 0 means the next
    // file has not been queued yet.
    task.onServe = [&](const Command&) { queuedWhenServed.push_back(state.pendingCount()); };
    QFile::remove(b);  // gone after the dialog closed
    button("Rectangle237")->click();
    ASSERT_EQ(task.served.size(), 2u);
    EXPECT_EQ(task.served[0].number, link::pcAddIR);
    EXPECT_EQ(task.served[0].CmdFileName, a.toStdString());
    EXPECT_EQ(task.served[1].CmdFileName, c.toStdString());
    EXPECT_EQ(queuedWhenServed, (std::vector<std::size_t>{0, 0}));
    // The maximum is the number of files plus one, here 3 + 1 = 4. The bar starts at 0, shows 1
    // for the first file and 3 for the third, and goes back to 0; the vanished second file leaves
    // no step.
    const std::vector<std::pair<int, int>> bar{{0, 4}, {1, 4}, {3, 4}, {0, 4}};
    EXPECT_EQ(progress, bar);
    EXPECT_FALSE(memory->adding());
}

// A missing first file calls off the whole add, even though the second one exists. A file that
// vanishes further down the list is merely skipped.
TEST_F(IrMemoryTest, AddWithAMissingFirstFileQueuesNothing)
{
    openManyAnswer = {dir.filePath(QStringLiteral("missing.wav")), wav("b.wav")};
    button("Rectangle257")->click();
    EXPECT_TRUE(taken().empty());
    EXPECT_TRUE(progress.empty());
}

// The wait for a file's job must end when the link goes: the queue is cleared
// then and the job will never run, so a wait for it would never end.
TEST_F(IrMemoryTest, AddStopsWaitingWhenTheUsbLinkEnds)
{
    // No FakeTask runs here, so the first file's job is never served and only the end of the link
    // can release the wait.
    openManyAnswer = {wav("a.wav"), wav("b.wav")};
    QTimer::singleShot(20, [this] { state.setConnState(link::connNone); });
    button("Rectangle237")->click();
    EXPECT_FALSE(memory->adding());
    // The bar is set back to 0 on this way out too; its maximum is 3 for two files.
    EXPECT_EQ(progress.back(), (std::pair<int, int>{0, 3}));
    state.setConnState(link::connUsb);
    EXPECT_TRUE(taken().empty());
}

}  // namespace
}  // namespace irr::irtools
