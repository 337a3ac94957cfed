// The Bluetooth LE read-out's screens and the password overlay in the window:
// what each call of the Bluetooth LE task shows, and the PIN typed into the
// overlay reaching the task.
#include "editor/ShellTestSupport.h"

#include "editor/connection/BleScreens.h"
#include "editor/connection/BleTaskHandle.h"
#include "editor/widgets/ShellWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

using testing::FakeServices;
using testing::fastTiming;
using testing::pumpUntil;
using testing::testApp;
using testing::embedEditorViewStandIn;

// What the Bluetooth LE task offers the window; records what the window asked.
struct FakeBleTask final : BleTaskCalls {
    // The answer the three request calls give back; false plays a task without a link. A request
    // is recorded before the answer is returned, so a test sees what the window asked even when it
    // was turned down.
    bool linkUp = true;
    std::vector<std::int32_t> pins;
    std::vector<int> downloads;
    std::vector<int> selects;
    bool sendPassword(std::int32_t pin) override
    {
        pins.push_back(pin);
        return linkUp;
    }
    bool requestPresetDownload(link::Byte preset) override
    {
        downloads.push_back(preset);
        return linkUp;
    }
    bool sendSelectPreset(link::Byte preset) override
    {
        selects.push_back(preset);
        return linkUp;
    }
    // A count is enough here: searchNow() takes no argument and gives no answer back.
    int searches = 0;
    void searchNow() override { ++searches; }
};

void setPresetName(link::TPresetConfig& preset, const std::string& name) { preset.setNameText(name); }

// A window wired to FakeBleTask and the fake services, set up anew by each test that needs one.
// The order of the members matters: form is declared after state, task and fakes, so it is
// destroyed before them.
struct BleRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    std::shared_ptr<FakeBleTask> task = std::make_shared<FakeBleTask>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;
    std::vector<int> refreshes;

    BleRig()
    {
        // Widgets need a QApplication. The call only fetches the one main() made and creates none
        // itself.
        testApp();
        StartupHooks hooks = idleStartupHooks();
        // The form takes the hooks in its constructor, so the fake task has to be in them before
        // the next line.
        hooks.bleTask = task;
        form = std::make_unique<MainForm>(state, fastTiming(), hooks, fakes.services());
        // Supplies the widgets the tests look up by name, such as TabControl1, lbBankList, lbFW
        // and lbSW, and hands the list to the screens. It comes before FormCreate(), so the form
        // is created with its editor view already in place.
        embedEditorViewStandIn(*form);
        form->setRefreshPage([this](int page) { refreshes.push_back(page); });
        form->FormCreate();
    }
    // Closing in the destructor covers a test that a failed ASSERT leaves early. The body runs
    // before any member is destroyed, so state, task and fakes still exist during the close.
    ~BleRig() { form->FormClose(); }
    // Searches the whole tree under the design root by type and object name. A missing widget
    // fails the test by name but still comes back as null: ASSERT cannot be used in a function
    // that returns a value.
    template <class T = QWidget>
    T* get(const char* name) const
    {
        T* w = form->designRoot()->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* name) const { return get<QLabel>(name)->text(); }
    ConnectionScreens& screens() const { return form->screens(); }
    // isHidden() is not the opposite of isVisible(): a widget whose parent is not on screen can
    // still count as not hidden. The checks therefore do not depend on the window being shown.
    bool hidden(const char* name) const { return get(name)->isHidden(); }
    // Clears the box and types key by key, so the digits pass the spin box's own input check as a
    // player's would. Setting the value directly would skip that check.
    void typePin(const QString& digits) const
    {
        auto* box = get<QSpinBox>("NumberBox9");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, digits);
    }
    // Every text a label, list or message shows to the player.
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> texts;
        // findChildren() searches recursively and includes hidden widgets, so a text on a page out
        // of view counts too. The PIN box is not among the classes gathered here.
        for (const QLabel* l : form->designRoot()->findChildren<QLabel*>())
            texts.push_back(l->text());
        for (const QPushButton* b : form->designRoot()->findChildren<QPushButton*>())
            texts.push_back(b->text());
        for (const QListWidget* list : form->designRoot()->findChildren<QListWidget*>())
            for (int i = 0; i < list->count(); ++i)
                texts.push_back(list->item(i)->text());
        texts.insert(texts.end(), fakes.messages.begin(), fakes.messages.end());
        return texts;
    }
};

const QString kRefusal = QStringLiteral("Current firmware version is 1.49. Require 1.50 or higher!");

TEST(BleScreens, PassedGateShowsTheBluetoothReadoutWithoutTheBackupButtons)
{
    BleRig rig;
    // The length is given because the string holds zero bytes: 12 characters of text and 4 of
    // padding make 16. Without it the string would end at the first zero, and the test would not
    // show that the label drops the padding.
    rig.state->withImages([](link::LinkImages& im) { im.HWVersion = std::string("1.52 build 7\0\0\0\0", 16); });
    rig.screens().showBlePasswordRequest();
    ASSERT_TRUE(rig.form->overlayShown());

    rig.screens().showBleReadoutStart();
    EXPECT_EQ(rig.text("lbWaitConn"), "BT: BLUMO:IR");
    EXPECT_FALSE(rig.form->overlayShown()) << "the gate closes the password overlay";
    auto* bar = rig.get<QProgressBar>("pbConnection");
    EXPECT_EQ(bar->maximum(), 329);
    // The bar starts at 1, and the loop below makes 327 calls, from 2 to 328, so a whole read-out
    // ends one short of the maximum of 329.
    EXPECT_EQ(bar->value(), 1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(rig.text("lbFW"), "FW: 1.52 build 7");
    EXPECT_EQ(rig.text("lbSW"), "SW: 1.50");
    EXPECT_TRUE(rig.hidden("Layout452"));
    EXPECT_FALSE(rig.hidden("lyMenu"));
    EXPECT_TRUE(rig.hidden("btnImport"));
    EXPECT_TRUE(rig.hidden("btnExport"));
    EXPECT_FALSE(rig.hidden("btnToneMatcher"));

    // A complete read-out: one step per IR name and per preset name but the last.
    for (int v = 2; v <= 328; ++v)
        rig.screens().showReadoutProgress(v);
    EXPECT_EQ(bar->value(), 328);
    // The last progress step does not change the page. The editor appears only with
    // showBleConnected().
    EXPECT_EQ(rig.form->mainPage("tabSplash"), rig.form->tabMain()->currentWidget());
}

TEST(BleScreens, RefusedFirmwareShowsTheRefusalAndLeavesTheProgressBarAlone)
{
    BleRig rig;
    // Opens the overlay first, so that the check below proves the refusal closes it.
    rig.screens().showBlePasswordRequest();
    rig.screens().showBleFirmwareRefused(kRefusal.toStdString());
    EXPECT_EQ(rig.text("lbWaitConn"), "BT: BLUMO:IR");
    EXPECT_FALSE(rig.form->overlayShown());
    EXPECT_FALSE(rig.hidden("Layout452"));
    EXPECT_EQ(rig.text("Label144"), kRefusal);
    // The waiting screen hid the bar; the refusal does not bring it back.
    EXPECT_TRUE(rig.hidden("pbConnection"));
    EXPECT_EQ(rig.get<QProgressBar>("pbConnection")->value(), 0);
    EXPECT_EQ(currentPageName(rig.form->tabMain()), "tabSplash");
}

TEST(BleScreens, EndOfReadoutShowsTheEditorOnTheCurrentPresetWithAllNames)
{
    BleRig rig;
    rig.state->withImages([](link::LinkImages& im) {
        for (int n = 0; n < link::kPresetCount; ++n)
            setPresetName(im.PresetBank[static_cast<std::size_t>(n)], "P" + std::to_string(n));
        setPresetName(im.PresetBank[0], "");  // all zero bytes: an empty name
        // A number away from both ends of the bank: a header that showed the first or last preset
        // instead of CurPresetNo would fail.
        im.CurPresetNo = 42;
    });
    rig.screens().showBleReadoutStart();
    // A leftover row shows that the list is rebuilt, not added to: appending would give 129 rows
    // instead of 128.
    rig.get<QListWidget>("lbBankList")->addItem("stale");
    rig.screens().showBleConnected();

    EXPECT_EQ(currentPageName(rig.form->tabMain()), "tabDesktop");
    EXPECT_EQ(currentPageName(rig.get("TabControl1")), "tabPreset");
    // Compares the whole record, so a second refresh or one for another page fails as well.
    EXPECT_EQ(rig.refreshes, std::vector<int>{0});
    EXPECT_EQ(rig.text("Label342"), "42 :");
    EXPECT_EQ(rig.text("Label343"), "P42");
    auto* list = rig.get<QListWidget>("lbBankList");
    ASSERT_EQ(list->count(), 128);
    EXPECT_EQ(list->item(0)->text(), "0: ");
    EXPECT_EQ(list->item(127)->text(), "127: P127");
    // Unlike the USB link, the backup stays unavailable.
    EXPECT_TRUE(rig.hidden("btnImport"));
    EXPECT_TRUE(rig.hidden("btnExport"));
}

TEST(BleScreens, EndOfDownloadShowsTheNewPresetAndLeavesTheListAlone)
{
    BleRig rig;
    // Fills the list with its 128 rows, without which item(9) below would be null. It also causes
    // a refresh, which is why the record is cleared before the download is shown.
    rig.screens().showBleConnected();
    auto* list = rig.get<QListWidget>("lbBankList");
    list->item(9)->setText("kept as it was");
    rig.get<QStackedWidget>("TabControl1")->setCurrentWidget(rig.get<QWidget>("tabPresetsList"));
    rig.state->withImages([](link::LinkImages& im) {
        setPresetName(im.PresetBank[9], "Fetched");
        im.CurPresetNo = 9;
    });
    rig.refreshes.clear();

    // The call carries no preset number. The screen takes it from CurPresetNo and the name from
    // the bank, so both are set beforehand.
    rig.screens().showBlePresetDownloaded();
    EXPECT_EQ(rig.text("Label342"), "9 :");
    EXPECT_EQ(rig.text("Label343"), "Fetched");
    EXPECT_EQ(rig.refreshes, std::vector<int>{0});
    EXPECT_EQ(currentPageName(rig.get("TabControl1")), "tabPreset");
    EXPECT_EQ(list->count(), 128);
    EXPECT_EQ(list->item(9)->text(), "kept as it was");
}

TEST(BleScreens, UsbBusyAndErrorsAreShownAsGiven)
{
    BleRig rig;
    // Shown character for character, with its spelling and the blank at the end; trimming or
    // correcting it on the way to the label would fail the comparison.
    const std::string busy = "DUE TO EXISTING CONNECTION via USB, THE CONNECTEION via BLUETOOTH IS IMPOSSIBLE! ";
    rig.screens().showBleUsbBusy(busy);
    EXPECT_EQ(rig.text("lbWaitConn").toStdString(), busy);
    EXPECT_EQ(currentPageName(rig.form->tabMain()), "tabSplash");
    // The notice is read whole: it fits its label, on two lines at the most.
    auto* label = rig.get<QLabel>("lbWaitConn");
    // Works out the space the text needs when wrapped within the label. A word too long for a line
    // shows up as excess width, too many lines as excess height.
    const QRect needed = label->fontMetrics().boundingRect(label->rect(), Qt::TextWordWrap | int(label->alignment()),
                                                           label->text());
    EXPECT_LE(needed.width(), label->width());
    EXPECT_LE(needed.height(), label->height());
    // A usual headline keeps its size.
    const int busySize = label->fontInfo().pixelSize();
    rig.screens().showBleReadoutStart();
    // The long notice was given a smaller font to fit. The size has to be chosen again for the
    // next text, or later headlines would stay small.
    EXPECT_GT(label->fontInfo().pixelSize(), busySize);

    rig.screens().showBleError("never must see this -) ");
    EXPECT_EQ(rig.fakes.messages, std::vector<QString>{"never must see this -) "});
}

TEST(BleScreens, PasswordOverlayOffersTheDefaultPinInRange)
{
    BleRig rig;
    rig.screens().showBlePasswordRequest();
    EXPECT_TRUE(rig.form->overlayShown());
    EXPECT_EQ(currentPageName(rig.form->tabsUP()), "tabBTPass");
    EXPECT_EQ(rig.text("Label199"), "BT PASSWORD");
    EXPECT_EQ(rig.get<QPushButton>("CornerButton4")->text(), "CONFIRM");
    auto* box = rig.get<QSpinBox>("NumberBox9");
    EXPECT_EQ(box->minimum(), 0);
    EXPECT_EQ(box->maximum(), 9999);
    EXPECT_EQ(box->value(), kDefaultBtPin);
    EXPECT_TRUE(rig.task->pins.empty()) << "nothing is sent before CONFIRM";
}

TEST(BleScreens, ConfirmSendsThePinAsTypedAndShowsItNowhere)
{
    struct Case {
        const char* typed;
        std::int32_t sent;
    };
    // The PIN travels as a number, so leading zeros are lost: "0042" is sent as 42. With a maximum
    // of 9999 the box refuses a fifth digit, so "12345" stays at 1234.
    for (const Case c : {Case{"4321", 4321}, Case{"0", 0}, Case{"9999", 9999}, Case{"0042", 42},
                         Case{"12345", 1234}}) {
        SCOPED_TRACE(c.typed);
        BleRig rig;
        rig.screens().showBlePasswordRequest();
        rig.typePin(QString::fromLatin1(c.typed));
        QTest::mouseClick(rig.get<QPushButton>("CornerButton4"), Qt::LeftButton);

        EXPECT_EQ(rig.task->pins, std::vector<std::int32_t>{c.sent});
        EXPECT_TRUE(rig.form->overlayShown()) << "the overlay waits for the unit's answer";
        EXPECT_TRUE(rig.fakes.messages.empty());
        const QString pin = QString::number(c.sent);
        // PINs up to 99 are left out because such short numbers also occur in ordinary texts, for
        // instance in preset numbers. That leaves 4321, 9999 and 1234 to be searched for.
        for (const QString& shown : rig.shownTexts())
            EXPECT_FALSE(c.sent > 99 && shown.contains(pin)) << shown.toStdString();

        // The unit's answer passes the gate: the overlay goes and takes the PIN with it.
        rig.screens().showBleReadoutStart();
        EXPECT_FALSE(rig.form->overlayShown());
        EXPECT_EQ(rig.get<QSpinBox>("NumberBox9")->value(), kDefaultBtPin);
    }
}

TEST(BleScreens, ALostLinkTakesThePasswordOverlayAwayButNoOtherOverlay)
{
    BleRig rig;
    rig.screens().showBlePasswordRequest();
    rig.typePin("4321");
    rig.screens().showSplash();
    EXPECT_FALSE(rig.form->overlayShown());

    rig.form->close();  // the close request's overlay
    ASSERT_TRUE(rig.form->overlayShown());
    // The same call that closed the password overlay must now leave the close request standing, so
    // showSplash() has to tell which overlay is up.
    rig.screens().showSplash();
    EXPECT_TRUE(rig.form->overlayShown());
    EXPECT_EQ(currentPageName(rig.form->tabsUP()), "tabCloseReq");
}

TEST(BleScreens, TheTypedPinShowsAsDotsAndGoesWithTheOverlay)
{
    struct Case {
        const char* how;
        std::function<void(BleRig&)> closeOverlay;
    };
    const std::vector<Case> cases{
        {"the link ends", [](BleRig& rig) { rig.screens().showSplash(); }},
        {"the player closes it", [](BleRig& rig) { rig.form->hideOverlay(); }},
        {"another overlay takes its place", [](BleRig& rig) { rig.form->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        BleRig rig;
        rig.screens().showBlePasswordRequest();
        rig.typePin("4321");
        auto* box = rig.get<QSpinBox>("NumberBox9");
        // Takes the typed text over as the value at once, so the next check does not depend on
        // when the spin box would do so by itself.
        box->interpretText();
        ASSERT_EQ(box->value(), 4321);
        // The spin box's accessor for its inner editor is protected, so the editor is found as a
        // child by its type.
        const auto* text = box->findChild<QLineEdit*>();
        EXPECT_EQ(text->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(text->displayText().contains("4321"));

        c.closeOverlay(rig);
        // Pumps events for up to two seconds, as the reset need not have happened by the time the
        // closing call returns.
        EXPECT_TRUE(pumpUntil([&] { return box->value() == kDefaultBtPin; }, std::chrono::seconds(2)));
        // Checked besides the value, because a spin box's text can differ from its value until the
        // text is interpreted.
        EXPECT_FALSE(box->text().contains("4321"));
    }
}

TEST(BleScreens, ARefusedLinkOffersToSearchAgainAtOnce)
{
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "busy on USB" : "link too narrow");
        BleRig rig;
        EXPECT_TRUE(rig.hidden("btnBleRetry"));
        rig.screens().showSplash();
        if (busy)
            rig.screens().showBleUsbBusy("BUSY");
        else
            rig.screens().showBleLinkEnded("too narrow");
        // The two notices go to different labels: busy on USB replaces the headline, while the
        // reason a link ended goes to the hint.
        EXPECT_EQ(rig.text(busy ? "lbWaitConn" : "lbConnHint"), busy ? "BUSY" : "too narrow");
        ASSERT_FALSE(rig.hidden("btnBleRetry"));
        QTest::mouseClick(rig.get<QPushButton>("btnBleRetry"), Qt::LeftButton);
        EXPECT_EQ(rig.task->searches, 1);
        EXPECT_TRUE(rig.hidden("btnBleRetry"));
    }
}

TEST(BleScreens, SearchAgainGoesOnceAReadoutStartsAndNoOldNoticeStandsUnderThePasswordOverlay)
{
    struct Case {
        const char* name;
        std::function<void(ConnectionScreens&)> next;
        bool overlay;
    };
    const std::vector<Case> cases{
        {"the unit is read out over Bluetooth", [](ConnectionScreens& s) { s.showBleReadoutStart(); }, false},
        {"the unit is read out over USB", [](ConnectionScreens& s) { s.showReadoutStart(); }, false},
        {"the unit asks for its password", [](ConnectionScreens& s) { s.showBlePasswordRequest(); }, true},
    };
    // Two notices times three next steps make six runs, each with its own window so that no text
    // carries over.
    for (const bool busy : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (busy ? ", after busy on USB" : ", after a link that ended"));
            BleRig rig;
            rig.screens().showSplash();
            if (busy)
                rig.screens().showBleUsbBusy("BUSY");
            else
                rig.screens().showBleLinkEnded("ENDED");
            ASSERT_FALSE(rig.hidden("btnBleRetry"));
            c.next(rig.screens());
            EXPECT_TRUE(rig.hidden("btnBleRetry"));
            EXPECT_EQ(rig.form->overlayShown(), c.overlay);
            // Both labels are checked in every run; the one that did not hold the notice passes
            // trivially.
            EXPECT_NE(rig.text("lbWaitConn"), "BUSY");
            EXPECT_NE(rig.text("lbConnHint"), "ENDED");
        }
    }
    // And the other way: a link that ends takes its password overlay away.
    BleRig rig;
    rig.screens().showBlePasswordRequest();
    rig.screens().showBleLinkEnded("ENDED");
    EXPECT_FALSE(rig.form->overlayShown());
}

TEST(BleScreens, ConfirmWithoutALinkTellsThePlayerWithoutThePin)
{
    BleRig rig;
    // sendPassword() will now answer false, which the window has to turn into exactly one message.
    rig.task->linkUp = false;
    rig.screens().showBlePasswordRequest();
    rig.typePin("8642");
    QTest::mouseClick(rig.get<QPushButton>("CornerButton4"), Qt::LeftButton);
    EXPECT_EQ(rig.task->pins, std::vector<std::int32_t>{8642});
    ASSERT_EQ(rig.fakes.messages.size(), 1u);
    EXPECT_FALSE(rig.fakes.messages[0].contains("8642"));
}

TEST(IrJobScreens, TheExportDialogOffersTheNameAndWavFilterAndReturnsTheChoice)
{
    BleRig rig;
    rig.fakes.chosenPath = QStringLiteral("/tmp/\u00dcber/take1");
    const auto chosen = rig.screens().chooseIRExportFile("7  Cab\xc3\xa9.wav");  // UTF-8 both ways
    EXPECT_EQ(rig.fakes.lastDefaultName, QStringLiteral("7  Cab\u00e9.wav"));
    EXPECT_EQ(rig.fakes.lastFilter, "WAV files (*.wav);;All files (*.*)");
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // "be" of "ber" would become part of \x9c. The path also comes back without an extension, as
    // none is added at this point.
    EXPECT_EQ(chosen, std::optional<std::string>("/tmp/\xc3\x9c" "ber/take1"));

    rig.fakes.chosenPath.clear();  // cancelled
    EXPECT_EQ(rig.screens().chooseIRExportFile("7  Cab.wav"), std::nullopt);
    EXPECT_EQ(rig.fakes.saveDialogCalls, 2);
}

TEST(IrJobScreens, AChoiceMadeWhileTheProgramClosesIsNotUsed)
{
    BleRig rig;
    // The close arrives while the dialog stands.
    rig.screens().hooks().chooseSaveFile = [&](const QString&, const QString&) {
        // The flag goes up before the path is returned, so it must be checked again after the
        // dialog. A check made only beforehand would hand out /tmp/take1.
        rig.state->StopThreads = true;
        return QStringLiteral("/tmp/take1");
    };
    EXPECT_EQ(rig.screens().chooseIRExportFile("1  A.wav"), std::nullopt);

    // Already closing: no dialog at all.
    int dialogs = 0;
    // StopThreads is still set from the first half, so this replacement hook only counts calls,
    // and none may come.
    rig.screens().hooks().chooseSaveFile = [&](const QString&, const QString&) {
        ++dialogs;
        return QStringLiteral("/tmp/take1");
    };
    EXPECT_EQ(rig.screens().chooseIRExportFile("1  A.wav"), std::nullopt);
    EXPECT_EQ(dialogs, 0);
    // While closing, a failure message is dropped too, so no message box can hold up the close.
    rig.screens().showIRJobFailed("nobody reads this");
    EXPECT_TRUE(rig.fakes.messages.empty());
}

TEST(IrJobScreens, AFailedJobIsAMessage)
{
    BleRig rig;
    rig.screens().showIRJobFailed("The unit did not confirm deleting slot 12. The IR lists were left as they were.");
    EXPECT_EQ(rig.fakes.messages,
              std::vector<QString>{"The unit did not confirm deleting slot 12. The IR lists were left as they were."});
}

TEST(BleScreens, TheHandleReachesNoTaskWhileNoneIsAttached)
{
    // With no task attached the requests answer false, the same answer a task without a link
    // gives, so a caller can treat both cases alike.
    BleTaskHandle handle;
    EXPECT_FALSE(handle.sendPassword(1234));
    EXPECT_FALSE(handle.requestPresetDownload(3));
    EXPECT_FALSE(handle.sendSelectPreset(3));
}

}  // namespace
}  // namespace irr::editor
