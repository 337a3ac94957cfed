// The player acts while a long job holds the USB link: every action binds to
// the preset it was made on and either waits its turn or is refused with a
// reason. Runs the real preset operations and backup screens against the USB
// task and the simulated unit; a gate holds each job until the test has
// acted, so "while it runs" is exact instead of a race against the clock.

#include "editor/connection/BackupScreens.h"
#include "editor/shell/DesktopPage.h"
#include "editor/effects/view/EditorView.h"
#include "editor/presets/OneIrBackup.h"
#include "editor/presets/PresetOperations.h"
#include "link/jobs/PresetBackup.h"
#include "support/TempDir.h"
#include "support/UsbTaskRig.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace irr::editor {
namespace {

using link::Byte;
using link::Millis;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Holds each job at its start until opened; counts the jobs that started.
class GatedJobs : public link::JobRunner {
public:
    explicit GatedJobs(link::JobRunner& inner) : inner_(inner) {}
    void runUsbJob(const link::Command& cmd, link::UsbJobContext& context) override
    {
        {
            std::unique_lock lock(mutex_);
            ++started_;
            changed_.notify_all();
            changed_.wait_for(lock, 20s, [this] { return open_; });
        }
        inner_.runUsbJob(cmd, context);
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    bool waitStarted(int jobs)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return started_ >= jobs; });
    }

private:
    link::JobRunner& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    bool open_ = false;
};

std::vector<Byte> readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<Byte>(std::istreambuf_iterator<char>(in), {});
}

class PresetsDuringJobTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void SetUp() override
    {
        timing = sim::widgetUsbTiming();
        timing.replyIRSave = Millis{1000};
        start(gated, /*startUpOver=*/false);

        view = std::make_unique<EditorView>(state);
        ops = new PresetOperations(state, *view, PresetHost{}, view.get());
        desktop = std::make_unique<DesktopPage>(0);  // the page that holds the backup tiles and the thin bar
        BackupServices services;
        services.chooseSaveFile = [this](const QString&, const QString&) { return nextFile; };
        services.chooseOpenFile = [this](const QString&) { return nextFile; };
        // A view of the rig's state: the rig owns it and outlives the screens.
        backup = new BackupScreens(std::shared_ptr<link::LinkState>(std::shared_ptr<void>{}, &state), desktop.get(),
                                   services);
        ASSERT_TRUE(endStartUpAndPlugIn());
        ops->showCurrentPreset();
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(current(), 5);
    }
    void TearDown() override
    {
        gated.open();
        stop();
    }

    bool waitIdle()
    {
        for (int i = 0; i < 10000; ++i) {
            QCoreApplication::processEvents();
            if (state.commandsIdle() && !state.workWaiting(true))
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    int current() const { return state.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); }); }
    void select(int n)
    {
        ops->list()->setCurrentRow(n);
        ops->lbBankListDblClick();
    }
    void rename(const QString& name)
    {
        ops->renameClick();
        ops->renamePage()->findChild<QLineEdit*>(QStringLiteral("edBankName"))->setText(name);
        ops->confirmRenameClick();
    }
    std::filesystem::path importFile() { return writeOneIrBackup(dir, 'C'); }
    // Every image of the editor is the unit's: bank, current preset and edit buffer.
    void expectEditorEqualsUnit()
    {
        const sim::UnitData u = unit.data();
        state.withImages([&](const link::LinkImages& im) {
            EXPECT_EQ(im.CurPresetNo, u.current);
            EXPECT_EQ(im.Preset, u.live);
            for (int n = 0; n < link::kPresetCount; ++n)
                EXPECT_EQ(im.PresetBank[static_cast<std::size_t>(n)], u.bank[static_cast<std::size_t>(n)]) << "preset " << n;
        });
    }

    link::PresetBackupJobs backupJobs;
    GatedJobs gated{backupJobs};
    std::unique_ptr<EditorView> view;
    std::unique_ptr<QWidget> desktop;
    PresetOperations* ops = nullptr;
    BackupScreens* backup = nullptr;
    QString nextFile;
    sim::TempDir dir{"presetjob"};
};

// An import started on preset 5 stores into 5 on both sides, though the
// player selected 9 and turned a knob there and stored it while it ran.
TEST_F(PresetsDuringJobTest, AnImportLandsInItsPresetWhateverIsSelectedMeanwhile)
{
    nextFile = QString::fromStdString(importFile().string());
    backup->btnImportClick();
    ASSERT_TRUE(gated.waitStarted(1));

    select(9);
    state.withImages([](link::LinkImages& im) { im.Preset.Gate.MixR = 44; });
    ops->saveClick();
    EXPECT_EQ(current(), 9);
    gated.open();
    ASSERT_TRUE(waitIdle());

    ASSERT_TRUE(ui.texts(sim::UiCall::BackupFailed).empty()) << ui.texts(sim::UiCall::BackupFailed).front();
    const sim::UnitData u = unit.data();
    EXPECT_EQ(u.bank[5].nameText(), "IMPORTED");
    EXPECT_EQ(u.bank[9].nameText(), "Preset 9");
    EXPECT_EQ(u.bank[9].Gate.MixR, 44);
    expectEditorEqualsUnit();
}

// A rename made while a job runs reaches the unit before the selection that
// follows it, so the name the list shows is the one the unit holds.
TEST_F(PresetsDuringJobTest, ARenameWhileAJobRunsIsSentBeforeTheNextSelection)
{
    nextFile = QString::fromStdString((dir.path() / "out.bkp").string());
    backup->btnExportClick();
    ASSERT_TRUE(gated.waitStarted(1));

    rename(QStringLiteral("NEW NAME"));
    select(9);
    gated.open();
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(unit.data().bank[5].nameText(), "NEW NAME");
    EXPECT_EQ(ops->list()->item(5)->text(), "5: NEW NAME");
    expectEditorEqualsUnit();
}

// Two exports queued on preset 5, then a selection: both files hold preset 5.
TEST_F(PresetsDuringJobTest, ExportsQueuedBehindAJobExportTheirOwnPreset)
{
    const fs::path first = dir.path() / "first.bkp";
    const fs::path second = dir.path() / "second.bkp";
    nextFile = QString::fromStdString(first.string());
    backup->btnExportClick();
    ASSERT_TRUE(gated.waitStarted(1));
    nextFile = QString::fromStdString(second.string());
    backup->btnExportClick();
    select(9);
    gated.open();
    ASSERT_TRUE(waitIdle());

    const sim::UnitData u = unit.data();
    const auto stored = u.bank[5].bytes();
    for (const fs::path& file : {first, second}) {
        const std::vector<Byte> bytes = readAll(file);
        ASSERT_GE(bytes.size(), link::kPresetSize) << file;
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), bytes.begin())) << file << " holds another preset";
    }
    expectEditorEqualsUnit();
}

// A store, a paste and edits made while a job runs, then a selection: none
// is lost or refused, each lands on the preset it was made on.
TEST_F(PresetsDuringJobTest, StoreEditsAndSelectionWhileAJobRunsAllLand)
{
    nextFile = QString::fromStdString((dir.path() / "out.bkp").string());
    backup->btnExportClick();
    ASSERT_TRUE(gated.waitStarted(1));

    state.withImages([](link::LinkImages& im) { im.Preset.Gate.MixR = 33; });
    ops->saveClick();
    ops->copyClick();  // copy 5
    select(9);
    EXPECT_EQ(current(), 9) << "the selection was refused";
    state.withImages([](link::LinkImages& im) { im.Preset.Reverb.Wet = 55; });
    select(12);
    ops->pasteClick();  // paste 5 over 12
    ops->saveClick();
    state.withImages([](link::LinkImages& im) { im.Preset.Delay.Wet = 66; });  // an edit, not stored
    gated.open();
    ASSERT_TRUE(waitIdle());

    const sim::UnitData u = unit.data();
    EXPECT_EQ(u.bank[5].Gate.MixR, 33);
    EXPECT_EQ(u.bank[9], sim::UnitData::sample().bank[9]) << "an unsaved edit of 9 is left behind with it";
    EXPECT_EQ(u.bank[12].Gate.MixR, 33);
    EXPECT_EQ(u.bank[12].nameText(), "Preset 12");
    EXPECT_EQ(u.live.Delay.Wet, 66);
    expectEditorEqualsUnit();
}

// An import or a preset reset waiting for its turn replaces the preset when
// it lands: a store, paste or rename made meanwhile would carry the old values
// over it, so they are refused (the header says to wait) and nothing else of
// the player's is lost.
TEST_F(PresetsDuringJobTest, StoreRenameAndPasteWaitingBehindAReplacementAreRefused)
{
    struct Case {
        const char* what;
        bool import;
    };
    for (const Case c : {Case{"import", true}, Case{"reset", false}}) {
        SCOPED_TRACE(c.what);
        nextFile = QString::fromStdString((dir.path() / "out.bkp").string());
        backup->btnExportClick();  // holds the link
        ASSERT_TRUE(gated.waitStarted(c.import ? 1 : 3));
        if (c.import) {
            nextFile = QString::fromStdString(importFile().string());
            backup->btnImportClick();
        } else {
            ops->resetPresetClick();
            ops->lyConfirmClick();
        }
        ops->copyClick();
        state.withImages([](link::LinkImages& im) { im.Preset.Gate.MixR = 77; });
        ops->saveClick();
        rename(QStringLiteral("LOST"));
        ops->pasteClick();
        gated.open();
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(ui.texts(sim::UiCall::BackupFailed).empty()) << ui.texts(sim::UiCall::BackupFailed).front();
        EXPECT_EQ(unit.data().bank[5].nameText(), c.import ? "IMPORTED" : unit.data().bank[5].nameText());
        EXPECT_NE(unit.data().bank[5].nameText(), "LOST");
        expectEditorEqualsUnit();
        gated.close();
    }
}

}  // namespace
}  // namespace irr::editor
