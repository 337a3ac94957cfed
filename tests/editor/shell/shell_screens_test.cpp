// The screens around a connection: waiting screen, firmware page, the USB
// read-out's gate, progress and refusal, a failed read-out, and the switch
// into the editor.
#include "editor/ShellTestSupport.h"

#include "editor/widgets/ShellTheme.h"
#include "editor/widgets/ShellWidgets.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

using testing::FakeServices;
using testing::fastTiming;
using testing::testApp;
using testing::embedEditorViewStandIn;

struct ScreensRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;
    std::vector<std::pair<int, QString>> refreshes;  // page, tabMain's page at the time

    explicit ScreensRig(bool bluetoothOn = true)
    {
        testApp();
        // Set before the form exists, because FormCreate() already shows the waiting screen and
        // colours the Bluetooth indicator from it.
        fakes.bluetoothOn = bluetoothOn;
        form = std::make_unique<MainForm>(state, fastTiming(), idleStartupHooks(), fakes.services());
        embedEditorViewStandIn(*form);
        // Recording the main page with each refresh lets a test prove the order of filling and
        // showing. It is set before FormCreate(), so a refresh during start-up would be counted
        // too.
        form->setRefreshPage([this](int page) { refreshes.emplace_back(page, currentPageName(form->tabMain())); });
        form->FormCreate();
    }
    // The default type serves checks that need only QWidget, such as isHidden(); text or value
    // checks name the real type.
    template <class T = QWidget>
    T* get(const char* name) const
    {
        T* w = form->designRoot()->findChild<T*>(name);
        // ASSERT_NE cannot be used in a function that returns a value. A missing control is
        // therefore reported by name here, and the caller still receives the null.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* name) const { return get<QLabel>(name)->text(); }
    QString mainPage() const { return currentPageName(form->tabMain()); }
    // rgba() packs the colour as 0xAARRGGBB, so the expected values start with FF for opaque.
    QRgb bluetoothColour() const { return get("ptBT")->property("fillColor").value<QColor>().rgba(); }
    ConnectionScreens& screens() const { return form->screens(); }
};

// Checks the complete waiting screen, including that the bar is back at 0 and that the firmware
// notice and the hint are hidden. Tests call it after a read-out, a refusal, a failure and a
// connected editor, so anything those leave behind shows up here. The checks are EXPECTs, so the
// calling test goes on after a failure.
void expectWaitingScreen(const ScreensRig& rig)
{
    EXPECT_EQ(rig.mainPage(), "tabSplash");
    EXPECT_EQ(rig.text("lbWaitConn"), "WAITING FOR CONNECTION");
    EXPECT_EQ(rig.get<QProgressBar>("pbConnection")->value(), 0);
    EXPECT_TRUE(rig.get("pbConnection")->isHidden());
    EXPECT_TRUE(rig.get("Layout452")->isHidden());
    EXPECT_TRUE(rig.get("lbConnHint")->isHidden());
}

TEST(ShellScreens, StartShowsTheWaitingScreenWithVersions)
{
    ScreensRig rig;
    expectWaitingScreen(rig);
    EXPECT_EQ(rig.text("lbVerSplash"), "1.50");
    // Label228 is the version on the firmware page; it is filled at start, before that page is
    // first opened.
    EXPECT_EQ(rig.text("Label228"), "1.50");
    EXPECT_TRUE(rig.fakes.messages.empty());  // the desktop grants the permission at once
}

TEST(ShellScreens, BluetoothIndicatorFollowsTheAdapterOnlyWhenTheScreenIsShown)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "adapter on" : "adapter off");
        ScreensRig rig(on);
        // Blue for an adapter that is on, red for one that is off. With on = true the indicator
        // starts at 0xFF6495ED, keeps it when the fake adapter goes off, and turns 0xFFFF6347 only
        // with the next showSplash().
        const QRgb expected = on ? 0xFF6495ED : 0xFFFF6347;
        EXPECT_EQ(rig.bluetoothColour(), expected);
        rig.fakes.bluetoothOn = !on;  // the adapter changes; the screen does not watch it
        EXPECT_EQ(rig.bluetoothColour(), expected);
        rig.screens().showSplash();
        EXPECT_EQ(rig.bluetoothColour(), on ? 0xFFFF6347 : 0xFF6495ED);
    }
}

TEST(ShellScreens, ARefusedPermissionShowsTheMessageOnce)
{
    ScreensRig rig;
    using P = PermissionStatus;
    struct Case {
        std::vector<P> results;
        bool refused;
    };
    // Both the values and their number decide: one or four results, all Granted, pass. Two Granted
    // results count as a refusal, and so does an empty list.
    const Case cases[] = {
        {{P::Granted}, false},
        {{P::Granted, P::Granted, P::Granted, P::Granted}, false},
        {{P::Denied}, true},
        {{P::Granted, P::Granted, P::Granted, P::Denied}, true},
        {{P::Granted, P::Granted}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        // One rig serves all cases, so the messages of the case before have to go first.
        rig.fakes.messages.clear();
        // The list of permission names is left empty, so the verdict can rest only on the results.
        rig.screens().SplashPermissionResult({}, c.results);
        // An ASSERT, because the lines below read messages[0], which must not happen on an empty
        // list.
        ASSERT_EQ(rig.fakes.messages.size(), c.refused ? 1u : 0u) << c.results.size();
        if (c.refused) {
            // The text is compared character for character, and each #13#10 is six ordinary
            // characters, not a line break. The length adds up as 45 + 6 + 28 + 6 + 16 = 101.
            EXPECT_EQ(rig.fakes.messages[0], "BLE scanning requires the location permission#13#10Alow location "
                                             "persmission or#13#10set in manually.");
            EXPECT_EQ(rig.fakes.messages[0].size(), 101);
        }
    }
}

TEST(ShellScreens, TheWaitingScreenAsksForTheBluetoothPermission)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    ShellServices services = fakes.services();
    QStringList asked;
    // Replaced before the form is built, since the form is given the services in its constructor.
    // The handler answers within the call, so the refusal message is already there when
    // FormCreate() returns.
    services.requestPermissions = [&](const QStringList& permissions, PermissionResultHandler onResult) {
        asked = permissions;
        onResult(permissions, {PermissionStatus::Denied});
    };
    MainForm form(state, fastTiming(), idleStartupHooks(), services);
    form.FormCreate();
    EXPECT_EQ(asked, QStringList{"android.permission.ACCESS_FINE_LOCATION"});
    EXPECT_EQ(fakes.messages.size(), 1u);
}

TEST(ShellScreens, ReadoutGateProgressAndRefusal)
{
    ScreensRig rig;
    rig.state->setConnState(link::connUsb);
    rig.screens().showReadoutStart();
    auto* bar = rig.get<QProgressBar>("pbConnection");
    EXPECT_EQ(rig.text("lbWaitConn"), "USB: BLUMO:IR");
    // The bar has 130 steps and starts at 1. Progress values are set as they come, so 128 still
    // leaves it short of full, and the refusal then fills it to 130.
    EXPECT_EQ(bar->maximum(), 130);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(rig.get("Layout452")->isHidden());

    rig.screens().showReadoutProgress(128);
    EXPECT_EQ(bar->value(), 128);

    rig.screens().showFirmwareRefused("Current firmware version is 1.49. Require 1.50 or higher!");
    EXPECT_EQ(bar->value(), 130);
    EXPECT_FALSE(rig.get("Layout452")->isHidden());
    EXPECT_EQ(rig.text("Label144"), "Current firmware version is 1.49. Require 1.50 or higher!");
    std::vector<QString> lines;
    // findChildren() walks the children in the order their parent holds them, so this pins the
    // order of the labels as well as their texts. The text given to showFirmwareRefused() is the
    // second one, Label144.
    for (QLabel* label : rig.get("Layout452")->findChildren<QLabel*>())
        lines.push_back(label->text());
    EXPECT_EQ(lines, (std::vector<QString>{
                         "Firmware version of the device is outdated. Please update the firmware!",
                         "Current firmware version is 1.49. Require 1.50 or higher!",
                         "Boot to the Recovery mode for update:",
                         "1. Turn the device off. Connect the USB cable to PC and device",
                         "2. Press and hold the Control Knob. Switch  the device ON.",
                         "3. Release the Control Knob.",
                     }));
    EXPECT_EQ(rig.mainPage(), "tabSplash");
    // A refusal keeps the link up and stays on the splash page; only the notice is added.
    EXPECT_EQ(rig.state->connState(), link::connUsb);

    // Unplugged: the waiting screen, clean again.
    rig.screens().showSplash();
    expectWaitingScreen(rig);
}

TEST(ShellScreens, RecoveryPageStartsClean)
{
    ScreensRig rig;
    // The page is first put into the state of an interrupted update: bar at 40 and shown,
    // Layout597 shown, button disabled, an error text. Each of these has to be undone by
    // showRecoveryPage().
    auto* bar = rig.get<QProgressBar>("ProgressBar1");
    bar->setRange(0, 100);
    bar->setValue(40);
    bar->show();
    rig.get("Layout597")->show();
    rig.get("CornerButton10")->setEnabled(false);
    rig.get<QLabel>("Label44")->setText("WRONG FIRMWARE!");

    rig.screens().showRecoveryPage();
    EXPECT_EQ(rig.mainPage(), "tabRecovery");
    // Compared with the bar's own minimum, so the check holds whatever range the page gives it.
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(rig.get("Layout597")->isHidden());
    EXPECT_TRUE(rig.get("CornerButton10")->isEnabled());
    EXPECT_EQ(rig.get<QPushButton>("CornerButton10")->text(), "UPDATE FIRMWARE");
    EXPECT_TRUE(rig.text("Label44").isEmpty());
    EXPECT_EQ(rig.text("Label228"), "1.50");
}

TEST(ShellScreens, AFailedReadoutGoesBackToWaitingWithItsReason)
{
    ScreensRig rig;
    rig.state->setConnState(link::connUsb);
    rig.screens().showReadoutStart();
    // Leaves the bar visible at 40, so the checks below show that the failure hides it and the
    // next waiting screen sets it back to 0.
    rig.screens().showReadoutProgress(40);
    rig.screens().showReadoutFailed("The unit stopped answering. Unplug it and plug it in again.");
    EXPECT_EQ(rig.mainPage(), "tabSplash");
    EXPECT_EQ(rig.text("lbWaitConn"), "UNIT CONNECTED, BUT IT COULD NOT BE READ");
    EXPECT_FALSE(rig.get("lbConnHint")->isHidden());
    EXPECT_EQ(rig.text("lbConnHint"), "The unit stopped answering. Unplug it and plug it in again.");
    EXPECT_TRUE(rig.get("pbConnection")->isHidden());
    EXPECT_TRUE(rig.get("Layout452")->isHidden());

    rig.screens().showSplash();  // the reason goes with the next waiting screen
    expectWaitingScreen(rig);
    // The link tasks end a link; the waiting screen leaves ConnState to them.
    EXPECT_EQ(rig.state->connState(), link::connUsb);
}

TEST(ShellScreens, AUnitThatCannotBeOpenedSaysHowToFixIt)
{
    ScreensRig rig;
    rig.screens().showDeviceNotAccessible();
    EXPECT_EQ(rig.mainPage(), "tabSplash");
    EXPECT_EQ(rig.text("lbWaitConn"), kDeviceNotAccessibleHeadline);
    EXPECT_FALSE(rig.get("lbConnHint")->isHidden());
    // Only the parts that tell the player what to do are pinned, so the rest of the hint can be
    // reworded.
    EXPECT_TRUE(rig.text("lbConnHint").contains("scripts/setup.sh"));
    EXPECT_TRUE(rig.text("lbConnHint").contains("plug it in again"));
}

// Gives every stored preset a name and then overwrites two of them, so the loop has to run first.
// Preset 5 gets a name of zero bytes only, preset 7 one with a byte above 0x7F. current becomes
// CurPresetNo and should be a preset number, 0 to 127.
void fillBank(link::LinkState& state, int current)
{
    state.withImages([current](link::LinkImages& images) {
        for (int n = 0; n < link::kPresetCount; ++n)
            images.PresetBank[static_cast<std::size_t>(n)].setNameText("Preset " + std::to_string(n));
        // A preset whose name is all zero bytes.
        std::memset(images.PresetBank[5].Name, 0, sizeof images.PresetBank[5].Name);
        // Latin-1 from the unit.
        images.PresetBank[7].setNameText("Cr\xE8me");
        images.CurPresetNo = static_cast<link::Byte>(current);
        // Four characters and twelve zero bytes, 16 in all. The zeros need the counted
        // constructor, since a plain literal would end at the first one. The label must read "FW:
        // 1.62", without the padding.
        images.HWVersion = std::string("1.62") + std::string(12, '\0');
    });
}

TEST(ShellScreens, ConnectedViewFillsTheEditorAndThePresetList)
{
    ScreensRig rig;
    rig.state->setConnState(link::connUsb);
    fillBank(*rig.state, 7);
    // Hidden on purpose, so that finding them unhidden afterwards proves showConnected() brought
    // them back.
    for (const char* name : {"lyMenu", "btnImport", "btnExport", "btnToneMatcher"})
        rig.get(name)->hide();
    // An entry left from an earlier connection: if the list were only added to, it would hold 129
    // rows instead of 128.
    rig.get<QListWidget>("lbBankList")->addItem("stale");
    // Starts on another tab, so the check for tabPreset at the end cannot pass by accident.
    rig.get<QStackedWidget>("TabControl1")->setCurrentWidget(rig.get("tabPresetsList"));

    rig.screens().showConnected();

    EXPECT_EQ(rig.text("lbFW"), "FW: 1.62");
    EXPECT_EQ(rig.text("lbSW"), "SW: 1.50");
    ASSERT_EQ(rig.refreshes.size(), 1u);
    // The refresh for page 0 ran while tabMain was still on tabSplash, so the player does not see
    // the editor with old values.
    EXPECT_EQ(rig.refreshes[0], std::make_pair(0, QString("tabSplash")));  // filled before it is shown
    EXPECT_EQ(rig.mainPage(), "tabDesktop");
    EXPECT_EQ(rig.text("Label342"), "7 :");
    // Byte 0xE8 is è in Latin-1 and U+00E8 in Unicode. Reading the name as UTF-8 would not give
    // this text, because 0xE8 followed by "m" is no valid sequence.
    EXPECT_EQ(rig.text("Label343"), QString::fromUtf8("Cr\u00E8me"));

    auto* list = rig.get<QListWidget>("lbBankList");
    ASSERT_EQ(list->count(), 128);
    EXPECT_EQ(list->item(0)->text(), "0: Preset 0");
    // An empty name still gets its row, with the number, the colon and the space, so that row n
    // stays preset n.
    EXPECT_EQ(list->item(5)->text(), "5: ");
    EXPECT_EQ(list->item(127)->text(), "127: Preset 127");
    for (const char* name : {"lyMenu", "btnImport", "btnExport", "btnToneMatcher"})
        EXPECT_FALSE(rig.get(name)->isHidden()) << name;
    EXPECT_EQ(currentPageName(rig.get("TabControl1")), "tabPreset");

    // Unplugged while the editor is shown: back to the waiting screen.
    rig.screens().showSplash();
    expectWaitingScreen(rig);
}

TEST(ShellScreens, ConnectedViewWithAnEmptyNameAsCurrentPreset)
{
    ScreensRig rig;
    fillBank(*rig.state, 5);
    rig.screens().showConnected();
    EXPECT_EQ(rig.text("Label342"), "5 :");
    // A name that starts with a zero byte must give an empty label, not a run of zero characters.
    EXPECT_EQ(rig.text("Label343"), "");
}

TEST(ShellScreens, ConnectedViewWithoutAnEditorViewStillOpensTheEditorPage)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    MainForm form(state, fastTiming(), idleStartupHooks(), fakes.services());
    form.FormCreate();
    form.screens().showConnected();
    EXPECT_EQ(currentPageName(form.tabMain()), "tabDesktop");
}

}  // namespace
}  // namespace irr::editor
