// The link tasks' new calls through the window: carried onto the main thread
// (and refused once closing), the IR export's save dialog and the IR job
// failure with the real USB task, and a Bluetooth LE link with a password
// from discovery to the editor with the real Bluetooth LE task.
#include "editor/ShellTestSupport.h"

#include "editor/connection/BleScreens.h"
#include "editor/connection/BleTaskHandle.h"
#include "editor/connection/WindowLinkUi.h"
#include "editor/effects/view/EditorView.h"
#include "editor/shell/ProcessEnd.h"
#include "editor/widgets/ShellTheme.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/wiring/ProgramHooks.h"
#include "support/SimulatedBleUnit.h"
#include "support/SimulatedUnit.h"
#include "support/window/BleTaskOnUnit.h"
#include "support/window/WindowDriver.h"
#include "threads/MainThreadCall.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using testing::FakeServices;
using testing::pumpUntil;
using testing::testApp;
using testing::embedEditorViewStandIn;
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

// The window with the USB task and its IR library jobs on the simulated unit.
struct UsbWindowRig {
    std::shared_ptr<sim::SimulatedUnit> unit = std::make_shared<sim::SimulatedUnit>();
    std::optional<sim::WindowDriver> driver;
    QTemporaryDir dir;

    UsbWindowRig()
    {
        unit->plugIn();
        sim::WindowDriver::Options options;
        options.usbUnit = unit;
        driver.emplace(options);
    }
    FakeServices& fakes() { return driver->services(); }
    bool readOut() const { return pumpUntil([&] { return mainPage(driver->window()) == "tabDesktop"; }, 10s); }
    bool runJob(std::uint32_t command, link::Byte arg, const std::string& file)
    {
        link::LinkState& state = driver->state();
        return state.queue(command, arg, 0, file) && pumpUntil([&] { return state.commandsIdle(); }, 20s);
    }
};

TEST(BleWindowIrJobs, TheExportDialogsAnswerReachesTheJobAndCancelWritesNothing)
{
    UsbWindowRig rig;
    ASSERT_TRUE(rig.readOut());
    ASSERT_TRUE(rig.dir.isValid());

    rig.fakes().chosenPath = rig.dir.filePath("take1");
    ASSERT_TRUE(rig.runJob(link::pcExportIR, 12, "12: CAB1"));
    EXPECT_EQ(rig.fakes().saveDialogCalls, 1);
    EXPECT_EQ(rig.fakes().lastDefaultName, "12  CAB1.wav");
    EXPECT_EQ(rig.fakes().lastFilter, "WAV files (*.wav);;All files (*.*)");
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"take1.wav"});
    EXPECT_GT(QFileInfo(rig.dir.filePath("take1.wav")).size(), 8192 * 4);

    rig.fakes().chosenPath.clear();  // the player cancels
    ASSERT_TRUE(rig.runJob(link::pcExportIR, 12, "12: CAB1"));
    EXPECT_EQ(rig.fakes().saveDialogCalls, 2);
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"take1.wav"});
    EXPECT_TRUE(rig.fakes().messages.empty());
}

TEST(BleWindowIrJobs, AFailedJobShowsItsMessageToThePlayer)
{
    UsbWindowRig rig;
    ASSERT_TRUE(rig.readOut());
    rig.unit->setReplyFault(sim::ReplyFault::Silent);
    rig.unit->setFaultFilter([](const sim::Report& r) { return r[1] == 0x0C; });
    ASSERT_TRUE(rig.runJob(link::pcDeleteIR, 12, {}));
    ASSERT_EQ(rig.fakes().messages.size(), 1u);
    EXPECT_FALSE(rig.fakes().messages[0].isEmpty());
}

struct BleWindowRig {
    std::shared_ptr<sim::SimulatedBleUnit> unit = std::make_shared<sim::SimulatedBleUnit>();
    StartupHooks hooks = sim::withBleTaskOn(unit);
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;

    explicit BleWindowRig(std::optional<std::int32_t> password, bool realEditor = false)
    {
        testApp();
        unit->setPassword(password);
        form = std::make_unique<MainForm>(state, windowTiming(), hooks, fakes.services());
        if (realEditor)
            embedEditorView(*form, new EditorView(*state));
        else
            embedEditorViewStandIn(*form);
        form->FormCreate();
    }
    ~BleWindowRig()
    {
        form->FormClose();
        EXPECT_TRUE(form->tasksJoined());
    }
    template <class T = QWidget>
    T* get(const char* name) const
    {
        return form->designRoot()->findChild<T*>(name);
    }
};

TEST(BleWindowLink, APasswordTypedIntoTheOverlayLinksTheUnitAndShowsTheEditor)
{
    BleWindowRig rig(4321);
    ASSERT_TRUE(pumpUntil([&] { return rig.form->overlayShown() && currentPageName(rig.form->tabsUP()) == "tabBTPass"; },
                          10s));
    auto* box = rig.get<QSpinBox>("NumberBox9");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, "4321");
    rig.unit->clearWrites();
    QTest::mouseClick(rig.get<QPushButton>("CornerButton4"), Qt::LeftButton);

    ASSERT_TRUE(pumpUntil([&] { return mainPage(*rig.form) == "tabDesktop"; }, 20s));
    ASSERT_FALSE(rig.unit->writes().empty());
    EXPECT_EQ(rig.unit->writes().front(), (sim::BleValue{0x81, 0xE1, 0x10, 0x00, 0x00}));
    EXPECT_FALSE(rig.form->overlayShown());
    EXPECT_EQ(rig.get<QProgressBar>("pbConnection")->value(), 328);
    EXPECT_EQ(rig.get<QListWidget>("lbBankList")->count(), 128);
    EXPECT_TRUE(rig.get("btnExport")->isHidden());
    EXPECT_TRUE(rig.get("btnImport")->isHidden());
    EXPECT_EQ(rig.state->connState(), link::connBle);
    EXPECT_TRUE(rig.fakes.messages.empty());

    // A preset the bank does not hold yet: its download ends in the editor on it.
    const int other = (rig.state->withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); }) + 1) % 128;
    rig.state->withImages([&](link::LinkImages& im) { im.CurPresetNo = static_cast<link::Byte>(other); });
    ASSERT_TRUE(rig.hooks.bleTask->requestPresetDownload(static_cast<link::Byte>(other)));
    const QString header = QString::number(other) + " :";
    EXPECT_TRUE(pumpUntil([&] { return rig.get<QLabel>("Label342")->text() == header; }, 10s));
}

TEST(BleWindowLink, ThePresetListDownloadsAnUnfetchedPresetAndSelectsAFetchedOne)
{
    BleWindowRig rig(std::nullopt, true);
    ASSERT_TRUE(pumpUntil([&] { return mainPage(*rig.form) == "tabDesktop"; }, 20s));
    const int current = rig.state->withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
    const int other = (current + 7) % 128;
    auto* list = rig.get<QListWidget>("lbBankList");
    ASSERT_EQ(list->count(), 128);
    const auto doubleClick = [&](int row) {
        list->setCurrentRow(row);
        emit list->itemDoubleClicked(list->item(row));
    };

    rig.unit->clearWrites();
    doubleClick(other);
    // The header says the preset is on its way; it becomes current when it has arrived.
    EXPECT_EQ(rig.get<QLabel>("Label343")->text(), "LOADING...");
    ASSERT_TRUE(pumpUntil([&] { return rig.get<QLabel>("Label343")->text() != "LOADING..."; }, 10s));
    EXPECT_EQ(rig.state->withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); }), other);
    EXPECT_EQ(rig.get<QLabel>("Label342")->text(), QString::number(other) + " :");
    const auto writes = rig.unit->writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), (sim::BleValue{6, static_cast<link::Byte>(other), 0}));
    EXPECT_EQ(writes.back(), (sim::BleValue{5, static_cast<link::Byte>(other), 1}));

    // The first preset is in the bank since the read-out: selected, not fetched again.
    rig.unit->clearWrites();
    doubleClick(current);
    ASSERT_TRUE(rig.unit->waitForWrites(1));
    EXPECT_EQ(rig.unit->writes().front(), (sim::BleValue{5, static_cast<link::Byte>(current), 1}));
    EXPECT_EQ(rig.get<QLabel>("Label342")->text(), QString::number(current) + " :");
}

QColor bluetoothSign(const MainForm& form)
{
    return form.designRoot()->findChild<QWidget*>("ptBT")->property("fillColor").value<QColor>();
}

// The window with the Bluetooth LE task on `unit`, asking nothing of the
// adapter itself (the program's way).
std::unique_ptr<MainForm> windowOnCentral(const std::shared_ptr<sim::SimulatedBleUnit>& unit,
                                          const std::shared_ptr<link::LinkState>& state, FakeServices& fakes)
{
    ShellServices services = fakes.services();
    services.bluetoothPoweredOn = nullptr;
    auto form = std::make_unique<MainForm>(state, windowTiming(), sim::withBleTaskOn(unit), services);
    embedEditorViewStandIn(*form);
    form->FormCreate();
    form->show();
    return form;
}

TEST(BleWindowLink, ABluetoothStackThatNeverAnswersHoldsUpNeitherTheWindowNorTheClose)
{
    testApp();
    auto unit = std::make_shared<sim::SimulatedBleUnit>();
    unit->setNeverAnswers(true);
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    const auto t0 = std::chrono::steady_clock::now();
    auto form = windowOnCentral(unit, state, fakes);
    QCoreApplication::processEvents();
    // The window is up on the waiting screen while the task is stuck in the stack.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    ASSERT_TRUE(pumpUntil([&] { return unit->callsHanging() == 1; }, 5s));
    EXPECT_EQ(mainPage(*form), "tabSplash");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(bluetoothSign(*form).rgba(), theme::kBluetoothOff);

    const auto t1 = std::chrono::steady_clock::now();
    form->FormClose();
    EXPECT_LT(std::chrono::steady_clock::now() - t1, windowTiming().taskJoin + 1500ms);
    EXPECT_FALSE(form->tasksJoined());  // the stuck task is left to end on its own
    form.reset();

    // Once the stack answers, the task sees the close and lets the central go.
    unit->setNeverAnswers(false);
    EXPECT_TRUE(pumpUntil([&] { return unit.use_count() == 1; }, 5s));
}

// The close gives up on a task stuck in the stack; the process must not then
// wait for it in its own teardown (run in a child process, which ends).
TEST(BleWindowLinkDeathTest, AfterTheCloseTheProcessEndsThoughTheBluetoothStackNeverAnswers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto closeAndEnd = [] {
        testApp();
        auto unit = std::make_shared<sim::SimulatedBleUnit>();
        unit->setNeverAnswers(true);
        auto state = std::make_shared<link::LinkState>();
        FakeServices fakes;
        auto form = windowOnCentral(unit, state, fakes);
        if (!pumpUntil([&] { return unit->callsHanging() == 1; }, 5s))
            std::_Exit(2);
        form->FormClose();
        // Returns only when every task ended, which this stack does not allow.
        std::_Exit(endAfterClose(*form, 7) == 7 ? 3 : 4);
    };
    EXPECT_EXIT(closeAndEnd(), ::testing::ExitedWithCode(7), "");
}

TEST(BleWindowLink, TheBluetoothSignShowsWhatTheTaskFound)
{
    testApp();
    auto unit = std::make_shared<sim::SimulatedBleUnit>();
    unit->setUnitInRange(false);
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    auto form = windowOnCentral(unit, state, fakes);
    EXPECT_TRUE(pumpUntil([&] { return bluetoothSign(*form).rgba() == theme::kBluetoothOn; }, 5s));
    unit->setAdapterOn(false);
    EXPECT_TRUE(pumpUntil([&] { return bluetoothSign(*form).rgba() == theme::kBluetoothOff; }, 5s));
    form->FormClose();
    EXPECT_TRUE(form->tasksJoined());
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
    pumpUntil([] { return false; }, 800ms);
    const auto t0 = std::chrono::steady_clock::now();
    form.FormClose();
    EXPECT_TRUE(form.tasksJoined());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3500ms);
}

}  // namespace
}  // namespace irr::editor
