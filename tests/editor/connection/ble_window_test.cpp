// The link tasks' new calls through the window: carried onto the main thread
// (and refused once closing), the IR export's save dialog and the IR job
// failure with the real USB task, and a Bluetooth LE link with a password
// from discovery to the editor with the real Bluetooth LE task; the window's
// controls are pressed through the scaled view.
#include "editor/ShellTestSupport.h"

#include "editor/connection/WindowLinkUi.h"
#include "editor/shell/ProcessEnd.h"
#include "editor/widgets/ShellTheme.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/wiring/ProgramHooks.h"
#include "support/SimulatedBleUnit.h"
#include "support/SimulatedUnit.h"
#include "support/window/WindowDriver.h"
#include "threads/MainThreadCall.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using testing::FakeServices;
using testing::pumpUntil;
using testing::testApp;
using sim::UiCall;

struct UiRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    testing::RecordingScreens screens;
    std::shared_ptr<WindowLinkUi> ui;
    UiRig()
    {
        testApp();
        auto mainThread = MainThreadCall::create(
            context.get(), [s = state] { return s->StopThreads.load(); }, 5ms);
        ui = std::make_shared<WindowLinkUi>(mainThread, &screens);
    }
};

// Every new call once, as the link tasks make them; returns the export's answer.
std::optional<std::string> callEverything(link::LinkUi& ui)
{
    ui.showBleReadoutStart();
    ui.showReadoutProgress(2);
    ui.showBleFirmwareRefused("old");
    ui.showBleUsbBusy("busy");
    ui.showBlePasswordRequest();
    ui.showBleError("gatt");
    ui.refreshIRLists();
    ui.showBleConnected();
    ui.showBlePresetDownloaded();
    ui.showIRJobFailed("no reply");
    return ui.chooseIRExportFile("12  CAB1.wav");
}

TEST(BleWindowLinkUi, NewCallsFromAWorkerRunOnTheMainThreadInOrder)
{
    for (const std::optional<std::string>& answer : {std::optional<std::string>("/tmp/take1"),
                                                    std::optional<std::string>()}) {
        UiRig rig;
        rig.screens.setExportChoice(answer);
        auto returned = std::async(std::launch::async, [&] { return callEverything(*rig.ui); });
        ASSERT_TRUE(pumpUntil([&] { return returned.wait_for(0ms) == std::future_status::ready; }));
        EXPECT_EQ(returned.get(), answer);
        EXPECT_EQ(rig.screens.calls(),
                  (std::vector<UiCall>{UiCall::BleReadoutStart, UiCall::ReadoutProgress, UiCall::BleFirmwareRefused,
                                       UiCall::BleUsbBusy, UiCall::BlePasswordRequest, UiCall::BleError,
                                       UiCall::RefreshIRLists, UiCall::BleConnected, UiCall::BlePresetDownloaded,
                                       UiCall::IRJobFailed, UiCall::IRExportDialog}));
        std::vector<std::string> texts;
        for (const sim::UiEvent& e : rig.screens.events())
            texts.push_back(e.call == UiCall::ReadoutProgress ? std::to_string(e.value) : e.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"", "2", "old", "busy", "", "gatt", "", "", "", "no reply",
                                                   "12  CAB1.wav"}));
        EXPECT_TRUE(rig.screens.allCalledFrom(std::this_thread::get_id()));
    }
}

TEST(BleWindowLinkUi, NewCallsReturnAtOnceWhenClosingAndTheExportGetsNoFile)
{
    UiRig rig;
    rig.screens.setExportChoice("/tmp/take1");
    rig.state->StopThreads = true;
    auto returned = std::async(std::launch::async, [&] { return callEverything(*rig.ui); });
    // Nobody pumps: the calls must give up on their own.
    ASSERT_EQ(returned.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(returned.get(), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.screens.calls().empty());
}

link::Timing windowTiming()
{
    return sim::fastBleTiming();
}

QString mainPage(const MainForm& form) { return currentPageName(form.tabMain()); }

// The window with the USB task and its IR library jobs on the simulated unit,
// whose current preset plays one IR.
struct UsbWindowRig {
    std::shared_ptr<sim::SimulatedUnit> unit = std::make_shared<sim::SimulatedUnit>();
    std::optional<sim::WindowDriver> driver;
    QTemporaryDir dir;

    UsbWindowRig()
    {
        // Slot 12 is not played by the preset, so DELETE does not ask first.
        unit->withData([](sim::UnitData& d) {
            d.bank[5].IR.Index = 1;
            d.bank[5].IR.LeftMixer[0].IR = 1;
            d.bank[5].IR.RightMixer[0].IR = 1;
            d.live = d.bank[5];
        });
        unit->plugIn();
        sim::WindowDriver::Options options;
        options.usbUnit = unit;
        driver.emplace(options);
    }
    FakeServices& fakes() { return driver->services(); }
    bool readOut() const { return pumpUntil([&] { return mainPage(driver->window()) == "tabDesktop"; }); }
    bool openIrMemory() { return driver->click("RadioButton10") && driver->isShown("lbIRSingle"); }
    // Picks the slot in the list and presses the button, then waits for the job.
    bool press(const char* button, int slot)
    {
        return driver->click("lbIRSingle", driver->itemPos("lbIRSingle", slot)) && driver->click(button) &&
               pumpUntil([&] { return driver->state().commandsIdle(); });
    }
};

constexpr const char* kExport = "Rectangle31";
constexpr const char* kDelete = "Rectangle238";

TEST(BleWindowIrJobs, TheExportDialogsAnswerReachesTheJobAndCancelWritesNothing)
{
    UsbWindowRig rig;
    ASSERT_TRUE(rig.readOut());
    ASSERT_TRUE(rig.openIrMemory());
    ASSERT_TRUE(rig.dir.isValid());

    rig.fakes().chosenPath = rig.dir.filePath("take1");
    ASSERT_TRUE(rig.press(kExport, 12));
    EXPECT_EQ(rig.fakes().saveDialogCalls, 1);
    EXPECT_EQ(rig.fakes().lastDefaultName, "12  Cab 12.wav");
    EXPECT_EQ(rig.fakes().lastFilter, "WAV files (*.wav);;All files (*.*)");
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"take1.wav"});
    EXPECT_GT(QFileInfo(rig.dir.filePath("take1.wav")).size(), 8192 * 4);

    rig.fakes().chosenPath.clear();  // the player cancels
    ASSERT_TRUE(rig.press(kExport, 12));
    EXPECT_EQ(rig.fakes().saveDialogCalls, 2);
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"take1.wav"});
    EXPECT_TRUE(rig.fakes().messages.empty());
}

TEST(BleWindowIrJobs, AFailedJobShowsItsMessageToThePlayer)
{
    UsbWindowRig rig;
    ASSERT_TRUE(rig.readOut());
    ASSERT_TRUE(rig.openIrMemory());
    rig.unit->setReplyFault(sim::ReplyFault::Silent);
    rig.unit->setFaultFilter([](const sim::Report& r) { return r[1] == 0x0C; });
    ASSERT_TRUE(rig.press(kDelete, 12));
    ASSERT_EQ(rig.fakes().messages.size(), 1u);
    EXPECT_FALSE(rig.fakes().messages[0].isEmpty());
}

// The window with the Bluetooth LE task on a simulated unit asking for `password`.
struct BleWindowRig {
    std::shared_ptr<sim::SimulatedBleUnit> unit = std::make_shared<sim::SimulatedBleUnit>();
    std::optional<sim::WindowDriver> driver;

    explicit BleWindowRig(std::optional<std::int32_t> password = std::nullopt,
                          const std::function<void(sim::SimulatedBleUnit&)>& before = {})
    {
        unit->setPassword(password);
        if (before)
            before(*unit);
        sim::WindowDriver::Options options;
        options.bleUnit = unit;
        driver.emplace(options);
    }
    sim::WindowDriver& d() { return *driver; }
    MainForm& form() { return driver->window(); }
    link::LinkState& state() { return driver->state(); }
    FakeServices& fakes() { return driver->services(); }
    template <class T = QWidget>
    T* get(const char* name) const
    {
        return driver->find<T>(QString::fromLatin1(name));
    }
    // The page is current and has slid in.
    bool reaches(const char* page)
    {
        const bool reached = pumpUntil([&] { return mainPage(form()) == page; });
        driver->settle();
        return reached;
    }
    int currentPreset() { return state().withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); }); }
    QColor bluetoothSign() const { return get("ptBT")->property("fillColor").value<QColor>(); }
};

TEST(BleWindowLink, APasswordTypedIntoTheOverlayLinksTheUnitAndShowsTheEditor)
{
    BleWindowRig rig(4321);
    ASSERT_TRUE(pumpUntil([&] { return rig.form().overlayShown() && rig.d().isShown("tabBTPass"); }));
    rig.d().settle();  // the overlay has slid in
    ASSERT_TRUE(rig.d().type("NumberBox9", "4321", false));
    rig.unit->clearWrites();
    ASSERT_TRUE(rig.d().click("CornerButton4"));

    ASSERT_TRUE(rig.reaches("tabDesktop"));
    ASSERT_FALSE(rig.unit->writes().empty());
    EXPECT_EQ(rig.unit->writes().front(), (sim::BleValue{0x81, 0xE1, 0x10, 0x00, 0x00}));
    EXPECT_FALSE(rig.form().overlayShown());
    EXPECT_EQ(rig.get<QProgressBar>("pbConnection")->value(), 328);
    EXPECT_EQ(rig.get<QListWidget>("lbBankList")->count(), 128);
    EXPECT_TRUE(rig.get("btnExport")->isHidden());
    EXPECT_TRUE(rig.get("btnImport")->isHidden());
    EXPECT_EQ(rig.state().connState(), link::connBle);
    EXPECT_TRUE(rig.fakes().messages.empty());
}

TEST(BleWindowLink, ThePresetListDownloadsAnUnfetchedPresetAndSelectsAFetchedOne)
{
    BleWindowRig rig;
    ASSERT_TRUE(rig.reaches("tabDesktop"));
    const int current = rig.currentPreset();
    const int other = (current + 7) % 128;
    ASSERT_EQ(rig.get<QListWidget>("lbBankList")->count(), 128);
    // The list opens from the header, and a double click on a row chooses the preset.
    const auto doubleClick = [&](int row) {
        return rig.d().click("Rectangle222") && rig.d().doubleClick("lbBankList", rig.d().itemPos("lbBankList", row));
    };

    // The task's next write after the window's request is held, so the
    // download is seen on its way however fast the unit answers.
    rig.unit->clearWrites();
    rig.unit->pauseAfterWrites(2);
    ASSERT_TRUE(doubleClick(other));
    ASSERT_TRUE(rig.unit->waitUntilPaused());
    // The header says the preset is on its way; it becomes current when it has arrived.
    EXPECT_EQ(rig.get<QLabel>("Label343")->text(), "LOADING...");
    rig.unit->resume();
    ASSERT_TRUE(pumpUntil([&] { return rig.get<QLabel>("Label343")->text() != "LOADING..."; }));
    EXPECT_EQ(rig.currentPreset(), other);
    EXPECT_EQ(rig.get<QLabel>("Label342")->text(), QString::number(other) + " :");
    const auto writes = rig.unit->writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), (sim::BleValue{6, static_cast<link::Byte>(other), 0}));
    EXPECT_EQ(writes.back(), (sim::BleValue{5, static_cast<link::Byte>(other), 1}));

    // The first preset is in the bank since the read-out: selected, not fetched again.
    rig.unit->clearWrites();
    ASSERT_TRUE(doubleClick(current));
    ASSERT_TRUE(rig.unit->waitForWrites(1));
    EXPECT_EQ(rig.unit->writes().front(), (sim::BleValue{5, static_cast<link::Byte>(current), 1}));
    EXPECT_EQ(rig.get<QLabel>("Label342")->text(), QString::number(current) + " :");
}

TEST(BleWindowLink, ABluetoothStackThatNeverAnswersHoldsUpNeitherTheWindowNorTheClose)
{
    auto rig = std::make_unique<BleWindowRig>(std::nullopt, [](sim::SimulatedBleUnit& u) { u.setNeverAnswers(true); });
    const std::shared_ptr<sim::SimulatedBleUnit> unit = rig->unit;
    // The window is up on the waiting screen while the task is stuck in the stack.
    ASSERT_TRUE(pumpUntil([&] { return unit->callsHanging() == 1; }));
    EXPECT_EQ(mainPage(rig->form()), "tabSplash");
    EXPECT_TRUE(rig->form().isVisible());
    EXPECT_EQ(rig->bluetoothSign().rgba(), theme::kBluetoothOff);

    // The close gives up on the stuck task, which is still stuck afterwards.
    EXPECT_FALSE(rig->d().close());
    EXPECT_EQ(unit->callsHanging(), 1);
    rig.reset();

    // Once the stack answers, the task sees the close and lets the central go.
    unit->setNeverAnswers(false);
    EXPECT_TRUE(pumpUntil([&] { return unit.use_count() == 1; }));
}

// The close gives up on a task stuck in the stack; the process must not then
// wait for it in its own teardown (run in a child process, which ends).
TEST(BleWindowLinkDeathTest, AfterTheCloseTheProcessEndsThoughTheBluetoothStackNeverAnswers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto closeAndEnd = [] {
        BleWindowRig rig(std::nullopt, [](sim::SimulatedBleUnit& u) { u.setNeverAnswers(true); });
        if (!pumpUntil([&] { return rig.unit->callsHanging() == 1; }))
            std::_Exit(2);
        if (rig.d().close())
            std::_Exit(5);
        // Returns only when every task ended, which this stack does not allow.
        std::_Exit(endAfterClose(rig.form(), 7) == 7 ? 3 : 4);
    };
    EXPECT_EXIT(closeAndEnd(), ::testing::ExitedWithCode(7), "");
}

TEST(BleWindowLink, TheBluetoothSignShowsWhatTheTaskFound)
{
    BleWindowRig rig(std::nullopt, [](sim::SimulatedBleUnit& u) { u.setUnitInRange(false); });
    EXPECT_TRUE(pumpUntil([&] { return rig.bluetoothSign().rgba() == theme::kBluetoothOn; }));
    rig.unit->setAdapterOn(false);
    EXPECT_TRUE(pumpUntil([&] { return rig.bluetoothSign().rgba() == theme::kBluetoothOff; }));
}

TEST(BleWindowLink, TheProgramsLinkTasksEndAtCloseWithinTheBound)
{
    // The real hooks: the Bluetooth LE task on this computer's stack (which may
    // have no adapter or no Bluetooth service at all) must still end at close.
    testApp();
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    MainForm form(state, windowTiming(), programStartupHooks(), fakes.services());
    form.FormCreate();
    pumpUntil([] { return false; }, 800ms);  // the tasks run a while on the real stack
    form.FormClose();
    // The window waits for its tasks only as long as its bound, so ended means ended within it.
    EXPECT_TRUE(form.tasksJoined());
}

}  // namespace
}  // namespace irr::editor
