// The firmware page and the backup drawer in the window: the dialogs' filters
// and answers, what each button queues (and refuses to queue), and what the
// jobs' calls show, carried through the window's LinkUi from a worker thread.
#include "editor/ShellTestSupport.h"

#include "editor/connection/FirmwareScreens.h"
#include "editor/effects/view/EditorView.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/widgets/SlidePanel.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "link/core/Command.h"
#include "link/jobs/FirmwareUpdate.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using link::Byte;
using testing::FakeServices;
using testing::fastTiming;
using testing::pumpUntil;
using testing::testApp;

// The two parts of a queued command that these tests care about. The defaulted comparison lets a
// whole drained queue be checked against a list in one expectation.
struct Queued {
    std::uint32_t number;
    std::string file;
    bool operator==(const Queued&) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print a readable
// queue when a comparison fails.
void PrintTo(const Queued& q, std::ostream* os) { *os << q.number << " \"" << q.file << '"'; }

// Drives a real window with no link task behind it. The test plays the task itself: drain() takes
// what the buttons queued, and fromTask() makes the calls a job would make. Both sides share the
// same LinkState, so its connection state and images can be changed directly between steps.
class FwBackupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs its application object before any widget is created.
        testApp();
        ASSERT_TRUE(dir.isValid());
        state->withImages([](link::LinkImages& im) {
            for (int n = 0; n < link::kPresetCount; ++n)
                im.PresetBank[static_cast<std::size_t>(n)].setNameText("PRESET " + std::to_string(n));
            // Preset 9 becomes the current one, so the header and list checks later expect row 9.
            im.takePreset(9);
        });
        form = std::make_unique<MainForm>(state, fastTiming(), idleStartupHooks(), fakes.services());
        embedEditorView(*form, new EditorView(*state));
        // Records the page numbers instead of redrawing, so a test can check which refreshes were
        // asked for.
        form->setRefreshPage([this](int page) { refreshed.push_back(page); });
        form->FormCreate();
        auto* list = find<QListWidget>("lbBankList");
        // Refilled by hand to match the bank names set above, as no task runs here to load the
        // list.
        list->clear();
        for (int n = 0; n < link::kPresetCount; ++n)
            list->addItem(QStringLiteral("%1: PRESET %1").arg(n));
        // The update, export and import buttons queue nothing without a USB link, so tests start
        // linked and change this where they need a refusal.
        state->setConnState(link::connUsb);
    }
    void TearDown() override { form->FormClose(); }

    template <class T = QWidget>
    T* find(const char* name) const
    {
        auto* w = form->designRoot()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // QPushButton::click() does nothing on a disabled button but works on a hidden one, so tests
    // can use drawer buttons without opening the drawer.
    void click(const char* name) { find<QPushButton>(name)->click(); }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }

    // Every queued command, oldest first, taken as a link task would.
    std::vector<Queued> drain()
    {
        std::vector<Queued> out;
        // Each pass is ended at once, before its command is looked at, so the next beginPass() can
        // hand out the next command. The loop stops at an empty result or at pcNone. Draining also
        // empties the queue, so a second call shows only what was queued since.
        while (auto cmd = state->beginPass()) {
            state->endPass();
            if (cmd->number == link::pcNone)
                break;
            out.push_back({cmd->number, cmd->CmdFileName});
        }
        return out;
    }
    // A file of `size` bytes in the test's folder.
    QString makeFile(const QString& name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is the same filler byte throughout, because the window's checks under test
        // depend on the size and existence of a file.
        f.write(QByteArray(size, '\x5A'));
        return path;
    }
    // Makes the calls on a worker thread, as the USB task does, and waits for them.
    void fromTask(const std::function<void(link::LinkUi&)>& calls)
    {
        auto ui = form->linkUi();
        auto done = std::async(std::launch::async, [&] { calls(*ui); });
        // The event loop has to keep running here, since the calls are carried over to the
        // window's thread. Blocking on the future instead would keep the window from handling
        // them.
        ASSERT_TRUE(pumpUntil([&] { return done.wait_for(0ms) == std::future_status::ready; }));
    }
    void setBuiltinImage(bool present)
    {
        auto* fw = form->designRoot()->findChild<FirmwareScreens*>();
        ASSERT_NE(fw, nullptr);
        // Replaces the page's own check, so a test gives the same result whether or not the build
        // contains an image.
        fw->setBuiltinImageCheck([present] { return present; });
    }
    void showRecoveryPage()
    {
        form->screens().showRecoveryPage();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(currentPageName(form->tabMain()), "tabRecovery");
    }
    void openDrawer()
    {
        form->lyMenuClick();
        ASSERT_TRUE(find<SlidePanel>("MultiView1")->isShown());
    }
    static Qt::CursorShape cursor()
    {
        // No override cursor is reported as the arrow, so Qt::ArrowCursor in the tests means that
        // the busy cursor has been removed.
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    }

    // The state and the fake services are declared before the form, so they outlive it when the
    // members are destroyed in reverse order.
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;
    std::vector<int> refreshed;
    QTemporaryDir dir;
};

// --- Firmware page --------------------------------------------------------------

TEST_F(FwBackupWindowTest, ThePickerShowsAPathOnlyForASizeTheUnitCanTake)
{
    showRecoveryPage();
    struct Case {
        qint64 size;
        bool accepted;
    };
    // 0 passes the picker; the job refuses it before sending anything.
    const Case cases[] = {{239600, true}, {16, true}, {0, true}, {239601, false}, {8, false}, {2 * 1024 * 1024 + 16, false}};
    for (const Case& c : cases) {
        fakes.chosenOpenPath = makeFile(QStringLiteral("fw_%1.frm").arg(c.size), c.size);
        // Shown on purpose before each pick, to prove that choosing a file hides the bar left from
        // an earlier update.
        find<QProgressBar>("ProgressBar1")->show();
        click("CornerButton9");
        EXPECT_EQ(fakes.lastOpenFilter, "Firmwares (*.frm);;All files (*.*)");
        EXPECT_EQ(label("Label44"), c.accepted ? fakes.chosenOpenPath : QStringLiteral("WRONG FIRMWARE!")) << c.size;
        EXPECT_FALSE(find<QProgressBar>("ProgressBar1")->isVisible());
    }
    // Cancelled, or a file that is not there: the label keeps what it had.
    const QString before = label("Label44");
    // The last case above was refused, so the label to be kept is the "WRONG FIRMWARE!" text. The
    // third answer is a folder, which exists but is no file.
    for (const QString& answer : {QString(), dir.filePath("missing.frm"), dir.path()}) {
        fakes.chosenOpenPath = answer;
        click("CornerButton9");
        EXPECT_EQ(label("Label44"), before);
    }
    EXPECT_TRUE(drain().empty());
}

TEST_F(FwBackupWindowTest, UpdateQueuesTheChosenFileOrTheBuiltInImage)
{
    setBuiltinImage(true);
    showRecoveryPage();
    auto* update = find<QPushButton>("CornerButton10");
    auto* bar = find<QProgressBar>("ProgressBar1");

    // Nothing chosen: an empty path asks for the image built into the program.
    click("CornerButton10");
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcFirmware, ""}}));
    // Disabled as soon as the command is queued, so a second click cannot queue the update twice.
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(bar->isVisibleTo(bar->parentWidget()));
    EXPECT_EQ(bar->value(), bar->minimum());

    // A chosen file is sent even after its row was hidden again.
    showRecoveryPage();
    // Showing the page again has enabled the button and hidden the file row. isVisibleTo() asks
    // whether the row would show with its parent, which does not depend on the window being on
    // screen.
    auto* row = find("Layout597");
    EXPECT_FALSE(row->isVisibleTo(row->parentWidget()));
    click("Layout596");
    EXPECT_TRUE(row->isVisibleTo(row->parentWidget()));
    // The umlaut and the space check that the path reaches the queue as UTF-8 and in one piece.
    const QString frm = makeFile(QStringLiteral("näme 1.frm"), 4096);
    fakes.chosenOpenPath = frm;
    click("CornerButton9");
    click("Layout596");
    EXPECT_FALSE(row->isVisibleTo(row->parentWidget()));
    click("CornerButton10");
    const QByteArray utf8 = frm.toUtf8();
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcFirmware, std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()))}}));
    EXPECT_EQ(label("Label44"), frm);
    EXPECT_FALSE(update->isEnabled());
}

TEST_F(FwBackupWindowTest, WithoutABuiltInImageAnEmptyLabelAsksForAFileAndKeepsTheButton)
{
    setBuiltinImage(false);
    showRecoveryPage();
    click("CornerButton10");
    // The refusal replaces the empty label and opens the file row, so the player can pick a file
    // straight away. The button stays enabled because nothing was queued.
    EXPECT_EQ(label("Label44"), "Select correct firmware file!");
    auto* row = find("Layout597");
    EXPECT_TRUE(row->isVisibleTo(row->parentWidget()));
    EXPECT_TRUE(find<QPushButton>("CornerButton10")->isEnabled());
    EXPECT_TRUE(drain().empty());

    fakes.chosenOpenPath = makeFile(QStringLiteral("ok.frm"), 64);
    click("CornerButton9");
    click("CornerButton10");
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcFirmware, fakes.chosenOpenPath.toStdString()}}));
}

TEST_F(FwBackupWindowTest, TheBuiltInImageIsThereExactlyWhenTheBuildWasGivenOne)
{
    // This test leaves the page's own check in place, unlike those that call setBuiltinImage(),
    // because that check is what it compares with the job's image.
    const std::vector<Byte> image = link::firmware::builtinImage();
#ifdef IRR_HAS_BUILTIN_FIRMWARE
    ASSERT_TRUE(link::firmware::sizeIsValid(image.size())) << image.size();
#else
    ASSERT_TRUE(image.empty());
#endif
    // The page's own check agrees with what the job will find.
    showRecoveryPage();
    click("CornerButton10");
    if (image.empty()) {
        EXPECT_EQ(label("Label44"), "Select correct firmware file!");
        EXPECT_TRUE(drain().empty());
    } else {
        EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcFirmware, ""}}));
    }
}

TEST_F(FwBackupWindowTest, UpdateRefusesALabelThatNamesNoFile)
{
    // A message in the label is never taken for a path, even when a file of
    // that very name lies in the working folder.
    const QString cwd = QDir::currentPath();
    // A relative name is looked up in the working folder. The file made next has a valid size of
    // 4096 bytes, so only recognising the label as a message can stop it from being sent.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    makeFile(QStringLiteral("WRONG FIRMWARE!"), 4096);
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // The first case leaves the refusal text in the label, as 17 is not a multiple of 16. The
    // second leaves a valid path whose file is deleted after the pick, so the update has to check
    // again when it is clicked.
    const Case cases[] = {
        {"wrong size", [&] { fakes.chosenOpenPath = makeFile("odd.frm", 17); click("CornerButton9"); }},
        {"file gone", [&] {
             fakes.chosenOpenPath = makeFile("gone.frm", 32);
             click("CornerButton9");
             QFile::remove(fakes.chosenOpenPath);
         }},
    };
    for (const Case& c : cases) {
        showRecoveryPage();
        c.prepare();
        click("CornerButton10");
        EXPECT_EQ(label("Label44"), "Select correct firmware file!") << c.what;
        EXPECT_TRUE(find<QPushButton>("CornerButton10")->isEnabled()) << c.what;
        EXPECT_TRUE(drain().empty()) << c.what;
        // And again: the label now holds that message.
        click("CornerButton10");
        // The message from the first click must not be taken for a path or for an empty label by
        // the second.
        EXPECT_EQ(label("Label44"), "Select correct firmware file!") << c.what;
        EXPECT_TRUE(drain().empty()) << c.what;
    }
    // The working folder belongs to the whole process, so it is restored for later tests and
    // before the temporary folder is removed.
    QDir::setCurrent(cwd);
}

TEST_F(FwBackupWindowTest, UpdateWithoutAUsbLinkQueuesNothingAndStaysUsable)
{
    // With an image available, the missing USB link is the only reason left for refusing the
    // click.
    setBuiltinImage(true);
    showRecoveryPage();
    for (Byte conn : {link::connNone, link::connBle}) {
        state->setConnState(conn);
        click("CornerButton10");
        EXPECT_TRUE(find<QPushButton>("CornerButton10")->isEnabled());
        EXPECT_TRUE(drain().empty());
    }
}

TEST_F(FwBackupWindowTest, TheJobsCallsShowProgressARefusedFileAndAFailure)
{
    setBuiltinImage(true);
    showRecoveryPage();
    click("CornerButton10");
    drain();
    auto* bar = find<QProgressBar>("ProgressBar1");
    auto* update = find<QPushButton>("CornerButton10");

    fromTask([](link::LinkUi& ui) {
        ui.showFirmwareProgress(1, 7491.5);
        ui.showFirmwareProgress(2, 7491.5);
    });
    EXPECT_EQ(bar->value(), 2);
    // The maximum arrives as 7491.5 while the bar counts in whole numbers, so rounding either way
    // is accepted.
    EXPECT_GE(bar->maximum(), 7491);
    EXPECT_LE(bar->maximum(), 7492);
    EXPECT_FALSE(update->isEnabled());

    fromTask([](link::LinkUi& ui) { ui.showFirmwareFailed("Error writing! res=64 data= 1"); });
    EXPECT_EQ(fakes.messages, std::vector<QString>{"Error writing! res=64 data= 1"});
    // After a failed transfer the button is free again for another try, in contrast to a refused
    // file below.
    EXPECT_TRUE(update->isEnabled());

    // A refused image: the text in the label, the button stays disabled.
    click("CornerButton10");
    drain();
    fromTask([](link::LinkUi& ui) { ui.showFirmwareFileProblem("Firmware file is wrong!"); });
    EXPECT_EQ(label("Label44"), "Firmware file is wrong!");
    EXPECT_FALSE(update->isEnabled());
    // The count is still 1 from the failure before, so a refused file adds no message box.
    EXPECT_EQ(fakes.messages.size(), 1u);
    click("CornerButton10");  // disabled: nothing happens
    EXPECT_TRUE(drain().empty());

    // Nothing reached the unit, so a newly chosen file may be tried; a
    // rejected pick does not free the button.
    fakes.chosenOpenPath = makeFile(QStringLiteral("odd.frm"), 40);
    // 40 leaves a remainder of 8 when divided by 16, so the picker rejects it and the button stays
    // as it was. The 64 bytes of the next file pass.
    click("CornerButton9");
    EXPECT_FALSE(update->isEnabled());
    fakes.chosenOpenPath = makeFile(QStringLiteral("retry.frm"), 64);
    click("CornerButton9");
    EXPECT_TRUE(update->isEnabled());
    click("CornerButton10");
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcFirmware, fakes.chosenOpenPath.toStdString()}}));
    fromTask([](link::LinkUi& ui) { ui.showFirmwareFileProblem("Firmware file is wrong!"); });

    // The next recovery-mode link sets the page up afresh.
    showRecoveryPage();
    // The page was left with a disabled button, a message in the label and a visible bar, so these
    // checks show that all three are reset.
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(label("Label44"), "");
    EXPECT_FALSE(bar->isVisibleTo(bar->parentWidget()));
}

// --- Backup drawer ----------------------------------------------------------------

TEST_F(FwBackupWindowTest, ExportAsksForABkpNameAndQueuesItWithTheBusyCursor)
{
    openDrawer();
    struct Case {
        QString typed;
        QString queued;
    };
    // The extension is added only to a name that has none: "lead" becomes "lead.bkp", while
    // "lead.set" is kept as typed.
    const Case cases[] = {{dir.filePath("lead"), dir.filePath("lead.bkp")},
                          {dir.filePath("lead.bkp"), dir.filePath("lead.bkp")},
                          {dir.filePath("lead.set"), dir.filePath("lead.set")}};
    // Empty for the first round, then the name as queued, so the dialog must offer the completed
    // "lead.bkp" and not the typed "lead".
    QString previous;
    for (const Case& c : cases) {
        fakes.chosenPath = c.typed;
        click("btnExport");
        EXPECT_EQ(fakes.lastFilter, "BKP files (*.bkp);;All files (*.*)");
        EXPECT_EQ(fakes.lastDefaultName, previous);  // the dialog offers the last name again
        const QByteArray utf8 = c.queued.toUtf8();
        EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcExportPreset, utf8.toStdString()}}));
        EXPECT_EQ(cursor(), Qt::WaitCursor);
        // Stands in for the end of the job. The cursor is released by this call and not by taking
        // the command from the queue.
        fromTask([](link::LinkUi& ui) { ui.showBackupExported(); });
        EXPECT_EQ(cursor(), Qt::ArrowCursor);
        previous = c.queued;
    }

    fakes.chosenPath.clear();  // cancelled
    click("btnExport");
    EXPECT_TRUE(drain().empty());
    // A cancelled dialog must not set the busy cursor, since no job would follow to remove it.
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(FwBackupWindowTest, ImportQueuesAnExistingFileOnlyOverUsb)
{
    // 66560 is 1024 + 65536, a header and one image block. The content is only filler, as the
    // window queues the path and leaves the reading to the job.
    const QString bkp = makeFile(QStringLiteral("clean.bkp"), 66560);
    fakes.chosenOpenPath = bkp;
    click("btnImport");
    EXPECT_EQ(fakes.lastOpenFilter, "BKPs (*.bkp);;All files (*.*)");
    EXPECT_EQ(drain(), (std::vector<Queued>{{link::pcImportPreset, bkp.toStdString()}}));

    for (const QString& answer : {QString(), dir.filePath("missing.bkp"), dir.path()}) {
        fakes.chosenOpenPath = answer;
        click("btnImport");
        EXPECT_TRUE(drain().empty()) << answer.toStdString();
    }

    // Over Bluetooth LE, or with nothing linked, neither button asks or queues.
    fakes.chosenOpenPath = bkp;
    fakes.chosenPath = dir.filePath("x.bkp");
    for (Byte conn : {link::connBle, link::connNone}) {
        state->setConnState(conn);
        // Comparing the dialog counts before and after shows that the link is checked before the
        // player is asked for a file.
        const int opens = fakes.openDialogCalls;
        const int saves = fakes.saveDialogCalls;
        click("btnImport");
        click("btnExport");
        EXPECT_EQ(fakes.openDialogCalls, opens);
        EXPECT_EQ(fakes.saveDialogCalls, saves);
        EXPECT_TRUE(drain().empty());
        EXPECT_EQ(cursor(), Qt::ArrowCursor);
    }
}

TEST_F(FwBackupWindowTest, ProgressExportAndFailureOnTheThinBar)
{
    openDrawer();
    fakes.chosenPath = dir.filePath("lead");
    click("btnExport");
    drain();
    auto* bar = find<QProgressBar>("pbMain");
    // Three steps done out of four: the second argument becomes the bar's maximum and the first
    // its value.
    fromTask([](link::LinkUi& ui) { ui.showBackupProgress(3, 4); });
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 3);

    fromTask([](link::LinkUi& ui) { ui.showBackupFailed("The IR C (slot 7) could not be read. No file was written."); });
    EXPECT_EQ(fakes.messages, std::vector<QString>{"The IR C (slot 7) could not be read. No file was written."});
    // A failure has to undo everything the export began on screen, so both the bar and the cursor
    // are checked along with the message.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(cursor(), Qt::ArrowCursor);

    // Exporting again after the failure shows that the failed job left nothing behind that blocks
    // the next one.
    click("btnExport");
    drain();
    fromTask([](link::LinkUi& ui) {
        ui.showBackupProgress(1, 1);
        ui.showBackupExported();
    });
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(find<SlidePanel>("MultiView1")->isShown());
}

TEST_F(FwBackupWindowTest, AnExportLostWithTheLinkDoesNotLeaveTheBusyCursor)
{
    form->screens().showConnected();
    fakes.chosenPath = dir.filePath("lead");
    click("btnExport");
    ASSERT_EQ(cursor(), Qt::WaitCursor);
    // Unplugged before the task took it: the queue goes, the waiting screen comes.
    state->setConnState(link::connNone);
    // No job will report back for the lost command, so the waiting screen itself has to release
    // the cursor.
    fromTask([](link::LinkUi& ui) { ui.showSplash(); });
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
    EXPECT_TRUE(drain().empty());
}

TEST_F(FwBackupWindowTest, AnImportShowsTheNewPresetInTheHeaderListAndPage)
{
    form->screens().showConnected();
    openDrawer();
    // Drops the refreshes caused by connecting, so the list checked below holds only what the
    // import asked for.
    refreshed.clear();
    // Puts the images in the state an import leaves, before its calls are made: the window reads
    // the new name from them, as showBackupImported() carries no data. Preset and PresetSent are
    // set equal, so no unsent edit remains.
    state->withImages([](link::LinkImages& im) {
        im.PresetBank[9].setNameText("IMPORTED LEAD");
        im.Preset = im.PresetBank[9];
        im.PresetSent = im.Preset;
    });
    fromTask([](link::LinkUi& ui) {
        ui.showBackupProgress(1, 2);
        ui.showBackupProgress(2, 2);
        ui.showBackupImported();
    });
    // Exactly one refresh, for page 0; the progress calls must not cause refreshes of their own.
    EXPECT_EQ(refreshed, std::vector<int>{0});
    EXPECT_EQ(label("Label343"), "IMPORTED LEAD");
    EXPECT_EQ(label("Label342"), "9 :");
    auto* list = find<QListWidget>("lbBankList");
    ASSERT_EQ(list->count(), link::kPresetCount);
    EXPECT_EQ(list->item(9)->text(), "9: IMPORTED LEAD");
    // The rows on both sides keep their text, so only the current preset's row was rewritten.
    EXPECT_EQ(list->item(8)->text(), "8: PRESET 8");
    EXPECT_EQ(list->item(10)->text(), "10: PRESET 10");
    EXPECT_EQ(find<QProgressBar>("pbMain")->value(), 0);
    EXPECT_FALSE(find<SlidePanel>("MultiView1")->isShown());
}

}  // namespace
}  // namespace irr::editor
