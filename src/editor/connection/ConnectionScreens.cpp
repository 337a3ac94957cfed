/*
 * Puts the state of a connection on the window's widgets: waiting text, read-out progress,
 * refusals and failures, then the switch into the editor once the unit's data is in. The
 * constructor resolves the window's controls by object name, and the editor view's controls join
 * later through attachEditorView and setPresetList, in that order. Screens that show unit data
 * first copy it from the shared link state into a snapshot and then write labels and list from
 * that copy. Widgets are held as weak pointers and hooks may be empty, so each is tested before
 * use and a missing one just skips its step.
 */
#include "editor/connection/ConnectionScreens.h"

#include "controls/RequiredChild.h"
#include "editor/connection/BackupScreens.h"
#include "editor/connection/FirmwareScreens.h"
#include "editor/widgets/ShellTheme.h"
#include "link/core/Versions.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QWidget>

#include <vector>

namespace irr::editor {

const char* const kDeviceNotAccessibleHeadline = "USB: BLUMO:IR FOUND, NO ACCESS";
const char* const kDeviceNotAccessibleHint =
    "The system does not let this program open the unit. Run scripts/setup.sh once to install "
    "the access rule, then unplug the USB cable and plug it in again.";

namespace {

constexpr int kReadoutProgressMax = 130;
const QString kWaitingForConnection = QStringLiteral("WAITING FOR CONNECTION");
const QString kReadoutFailedText = QStringLiteral("UNIT CONNECTED, BUT IT COULD NOT BE READ");

// Searches the whole tree below `root`, so a control may sit at any depth inside its page.
template <class T = QWidget>
T* need(const QWidget& root, const char* name)
{
    return controls::requireChild<T>(&root, QString::fromLatin1(name));
}

// Pages are looked up among the stack's direct children only, since QStackedWidget is the parent
// of its own pages; a widget of the same name nested deeper is not taken for a page, and
// setCurrentWidget later gets a real member of the stack.
QWidget* needPage(const QStackedWidget& pages, const char* name)
{
    return controls::requireChild<QWidget>(&pages, QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

QString fromUnitText(const std::string& latin1)
{
    // Texts from the unit are 8-bit and fixed-length; zero bytes pad them and
    // are not characters to show.
    QString text = QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
    // The explicit length above keeps embedded zeros in the QString, so they have to be cut here.
    // An 8-byte "Lead" followed by four zeros gives index 4 and becomes "Lead"; a text that fills
    // its field has no zero, gives -1 and stays whole.
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

ConnectionScreens::ConnectionScreens(std::shared_ptr<link::LinkState> state, QWidget* root, QObject* parent)
    : QObject(parent), state_(std::move(state)), window_(requireWindowControls(*root))
{
}

ConnectionScreens::WindowControls ConnectionScreens::requireWindowControls(const QWidget& root)
{
    WindowControls c;
    c.mainPages = need<QStackedWidget>(root, "tabMain");
    c.splashPage = needPage(*c.mainPages, "tabSplash");
    c.recoveryPage = needPage(*c.mainPages, "tabRecovery");
    c.desktopPage = needPage(*c.mainPages, "tabDesktop");
    c.overlayPages = need<QStackedWidget>(root, "tabsUP");
    c.passwordPage = needPage(*c.overlayPages, "tabBTPass");
    c.splashVersion = need<QLabel>(root, "lbVerSplash");
    c.recoveryVersion = need<QLabel>(root, "Label228");
    c.waitingText = need<QLabel>(root, "lbWaitConn");
    c.connectionHint = need<QLabel>(root, "lbConnHint");
    c.readoutProgress = need<QProgressBar>(root, "pbConnection");
    c.firmwareRefusedBlock = need(root, "Layout452");
    c.firmwareRefusedText = need<QLabel>(root, "Label144");
    c.searchAgain = need(root, "btnBleRetry");
    c.bluetoothSign = need(root, "ptBT");
    c.firmwareProgress = need<QProgressBar>(root, "ProgressBar1");
    c.firmwareFileRow = need(root, "Layout597");
    c.firmwareUpdateButton = need(root, "CornerButton10");
    c.firmwareFileName = need<QLabel>(root, "Label44");
    c.presetNumber = need<QLabel>(root, "Label342");
    c.presetName = need<QLabel>(root, "Label343");
    c.rereadProgress = need<QProgressBar>(root, "pbMain");
    c.menuButton = need(root, "lyMenu");
    c.importButton = need(root, "btnImport");
    c.exportButton = need(root, "btnExport");
    c.toneMatcherButton = need(root, "btnToneMatcher");
    // Looked up inside the password page rather than from the root, so a box of that name
    // elsewhere in the window cannot be picked up.
    c.pinBox = need<QSpinBox>(*c.passwordPage, "NumberBox9");
    return c;
}

// Call this before setPresetList: the reset below also drops the preset list pointer, so a list
// set earlier would no longer be filled. With a null view all editor pointers stay empty and the
// connected screens skip those steps.
void ConnectionScreens::attachEditorView(QWidget* view)
{
    editor_ = {};
    if (!view)
        return;
    editor_.pages = need<QStackedWidget>(*view, "TabControl1");
    editor_.presetPage = needPage(*editor_.pages, "tabPreset");
    editor_.firmwareVersion = need<QLabel>(*view, "lbFW");
    editor_.softwareVersion = need<QLabel>(*view, "lbSW");
}

void ConnectionScreens::setPresetList(QListWidget* list)
{
    editor_.presetList = list;
}

void ConnectionScreens::setJobScreens(FirmwareScreens* firmware, BackupScreens* backup)
{
    firmwareScreens_ = firmware;
    backupScreens_ = backup;
}

void ConnectionScreens::showMainPage(QWidget* page)
{
    if (window_.mainPages && page)
        window_.mainPages->setCurrentWidget(page);
}

void ConnectionScreens::showPresetPage()
{
    if (editor_.pages && editor_.presetPage)
        editor_.pages->setCurrentWidget(editor_.presetPage);
}

// The menu and tone matcher tiles are shown in either case; `backup` decides only about import and
// export.
void ConnectionScreens::showMenuTiles(bool backup)
{
    for (QWidget* w : {window_.menuButton.data(), window_.toneMatcherButton.data()})
        if (w)
            w->setVisible(true);
    for (QWidget* w : {window_.importButton.data(), window_.exportButton.data()})
        if (w)
            w->setVisible(backup);
}

// Returns the window to the state before any link, clearing what an earlier link may have left
// behind: the refusal block, the progress bar, the search button and the password overlay. The
// permission request is made again on each showing, and its answer arrives in
// SplashPermissionResult.
void ConnectionScreens::showSplash()
{
    const QString version = QString::fromLatin1(link::SWVersion);
    if (auto* l = window_.splashVersion.data())
        l->setText(version);
    if (auto* l = window_.recoveryVersion.data())
        l->setText(version);

    // ConnState is the link tasks' to write: they end a link (and clear its
    // queue) before they ask for this screen.

    if (hooks_.requestPermissions)
        hooks_.requestPermissions(bluetoothScanPermissions(),
                                  [this](const QStringList& permissions, const std::vector<PermissionStatus>& results) {
                                      SplashPermissionResult(permissions, results);
                                  });

    if (auto* w = window_.firmwareRefusedBlock.data())
        w->hide();
    showWaitingText(kWaitingForConnection, QString());
    if (auto* bar = window_.readoutProgress.data()) {
        bar->setValue(0);
        bar->hide();
    }
    showMainPage(window_.splashPage);
    if (auto* w = window_.searchAgain.data())
        w->hide();
    // A password asked for by a link that is gone is not wanted any more; the
    // next link asks again.
    hidePasswordOverlay();

    // Read once per showing when the window asks the adapter itself; else
    // what the Bluetooth LE task found (it never blocks this thread).
    paintBluetoothSign(hooks_.bluetoothPoweredOn ? hooks_.bluetoothPoweredOn() : bluetoothOn_);
}

void ConnectionScreens::paintBluetoothSign(bool on)
{
    if (auto* glyph = window_.bluetoothSign.data())
        glyph->setProperty("fillColor", QColor::fromRgba(on ? theme::kBluetoothOn : theme::kBluetoothOff));
}

// The value is stored even when the window has its own adapter query, but then it is not painted,
// because that query's answer takes precedence in showSplash.
void ConnectionScreens::showBluetoothPower(bool on)
{
    bluetoothOn_ = on;
    if (!hooks_.bluetoothPoweredOn)
        paintBluetoothSign(on);
}

// Speaks up only when scanning was not granted; a granted request leaves the screen as it is.
void ConnectionScreens::SplashPermissionResult(const QStringList&, const std::vector<PermissionStatus>& results)
{
    if (!bluetoothScanPermitted(results) && hooks_.showMessage)
        hooks_.showMessage(kLocationPermissionMessage);
}

// The page's controls are reset before it is brought to the front, so progress or a file name from
// an earlier update is not seen on it.
void ConnectionScreens::showRecoveryPage()
{
    if (auto* bar = window_.firmwareProgress.data()) {
        bar->setValue(bar->minimum());
        bar->hide();
    }
    if (auto* w = window_.firmwareFileRow.data())
        w->hide();
    if (auto* w = window_.firmwareUpdateButton.data())
        w->setEnabled(true);
    if (auto* l = window_.firmwareFileName.data())
        l->clear();
    showMainPage(window_.recoveryPage);
}

void ConnectionScreens::showWaitingText(const QString& headline, const QString& hint)
{
    if (auto* l = window_.waitingText.data()) {
        // A notice too long for one line at the headline's size (the unit's
        // USB-busy text) takes a smaller size over two lines instead of being cut.
        l->setProperty("long", false);
        // A changed dynamic property does not restyle a widget by itself, hence the polish. The
        // headline must be measured in the normal size: without going back to false first, a text
        // following a long one would be measured in the smaller font. On a label 400 pixels wide,
        // a 520 pixel headline sets "long" to true, and a 300 pixel one after it goes back to
        // false.
        l->style()->polish(l);
        const bool fits = l->fontMetrics().horizontalAdvance(headline) <= l->width();
        l->setProperty("long", !fits);
        l->style()->polish(l);
        l->setText(headline);
    }
    if (auto* l = window_.connectionHint.data()) {
        l->setText(hint);
        // An empty hint hides its label instead of leaving a blank one.
        l->setVisible(!hint.isEmpty());
    }
}

void ConnectionScreens::showReadoutStart()
{
    showWaitingText(QStringLiteral("USB: BLUMO:IR"), QString());
    hideSearchAgain();  // the unit is found (over USB)
    if (auto* bar = window_.readoutProgress.data()) {
        // The range is set at each start, since the bar is shared and must not depend on what an
        // earlier user left in it.
        bar->setMaximum(kReadoutProgressMax);
        bar->setValue(1);
        bar->show();
    }
    if (auto* w = window_.firmwareRefusedBlock.data())
        w->hide();
}

// Fills the bar and shows the reason on the current page; the main page is not switched here.
void ConnectionScreens::showFirmwareRefused(const std::string& text)
{
    if (auto* bar = window_.readoutProgress.data())
        bar->setValue(bar->maximum());
    if (auto* l = window_.firmwareRefusedText.data())
        l->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (auto* w = window_.firmwareRefusedBlock.data())
        w->show();
}

// QProgressBar ignores a value outside its range: with the maximum of 130 set in showReadoutStart,
// a 131 would leave the bar where it was.
void ConnectionScreens::showReadoutProgress(int value)
{
    if (auto* bar = window_.readoutProgress.data())
        bar->setValue(value);
}

void ConnectionScreens::showReadoutFailed(const std::string& text)
{
    if (auto* w = window_.firmwareRefusedBlock.data())
        w->hide();
    if (auto* bar = window_.readoutProgress.data()) {
        bar->setValue(0);
        bar->hide();
    }
    // The unit is plugged in: the screen must not say it is being waited for.
    showWaitingText(kReadoutFailedText, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    showMainPage(window_.splashPage);
}

// Same steps as a failed read-out, but under the headline for a unit that was found and could not
// be opened; `text` becomes the hint below it and is read as UTF-8.
void ConnectionScreens::showUsbAccessProblem(const std::string& text)
{
    if (auto* w = window_.firmwareRefusedBlock.data())
        w->hide();
    if (auto* bar = window_.readoutProgress.data()) {
        bar->setValue(0);
        bar->hide();
    }
    showWaitingText(QString::fromLatin1(kDeviceNotAccessibleHeadline),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    showMainPage(window_.splashPage);
}

void ConnectionScreens::showDeviceNotAccessible()
{
    showUsbAccessProblem(kDeviceNotAccessibleHint);
}

// Copies the few values the screens need, so the images' lock is released before any widget is
// touched or hook is called.
ConnectionScreens::PresetSnapshot ConnectionScreens::presetSnapshot() const
{
    return state_->withImages([](const link::LinkImages& images) {
        PresetSnapshot s;
        s.firmware = images.HWVersion;
        s.current = images.CurPresetNo;
        s.names.reserve(images.PresetBank.size());
        for (const auto& preset : images.PresetBank)
            s.names.push_back(preset.nameText());
        return s;
    });
}

void ConnectionScreens::showPresetHeader(const PresetSnapshot& snap)
{
    // A current number outside the bank falls back to entry 0. With 5 names, 7 gives index 0; a
    // negative number turns into a huge unsigned one and takes the same way. An empty bank also
    // ends up at 0, which is why the name below is read only when there are names.
    const std::size_t current = static_cast<std::size_t>(snap.current) < snap.names.size()
                                    ? static_cast<std::size_t>(snap.current)
                                    : 0;
    if (auto* l = window_.presetName.data())
        l->setText(snap.names.empty() ? QString() : fromUnitText(snap.names[current]));
    if (auto* l = window_.presetNumber.data())
        l->setText(QString::number(snap.current) + QStringLiteral(" :"));
}

void ConnectionScreens::fillBankList(const PresetSnapshot& snap)
{
    if (auto* list = editor_.presetList.data()) {
        // Painting is held back while the list is rebuilt, so the emptied and half-filled states
        // are not drawn. Entries count from 0, so the row equals the preset's index in the bank.
        list->setUpdatesEnabled(false);
        list->clear();
        for (std::size_t n = 0; n < snap.names.size(); ++n)
            list->addItem(QString::number(n) + QStringLiteral(": ") + fromUnitText(snap.names[n]));
        list->setUpdatesEnabled(true);
    }
}

// One snapshot serves the version label, header and list, so they agree with each other even if
// the images change meanwhile. The editor page is refreshed before the desktop page comes to the
// front.
void ConnectionScreens::showConnected()
{
    const PresetSnapshot snap = presetSnapshot();

    if (auto* l = editor_.firmwareVersion.data())
        l->setText(QStringLiteral("FW: ") + fromUnitText(snap.firmware));
    if (auto* l = editor_.softwareVersion.data())
        l->setText(QStringLiteral("SW: ") + QString::fromLatin1(link::SWVersion));
    if (hooks_.refreshPage)
        hooks_.refreshPage(0);
    showMainPage(window_.desktopPage);
    showPresetHeader(snap);
    fillBankList(snap);
    showMenuTiles(true);
    showPresetPage();
}

void ConnectionScreens::showRereadProgress(int value, int maximum)
{
    if (auto* bar = window_.rereadProgress.data()) {
        // The maximum goes first because a value above the old one would be ignored: after a reset
        // to 0 of 1, setting 40 of 100 in the other order would lose the 40.
        bar->setMaximum(maximum);
        bar->setValue(value);
    }
}

// Refreshes the contents in place after a re-read; unlike showConnected it switches no page, so
// the player stays where they were.
void ConnectionScreens::showUnitReread()
{
    const PresetSnapshot snap = presetSnapshot();
    if (hooks_.refreshPage)
        hooks_.refreshPage(0);
    showPresetHeader(snap);
    fillBankList(snap);
    if (hooks_.refreshSettingsPage)
        hooks_.refreshSettingsPage();
    // Empties the bar. The maximum is 1 rather than 0 because QProgressBar shows a busy indicator
    // when minimum and maximum are both 0.
    showRereadProgress(0, 1);
}

void ConnectionScreens::showRereadFailed(const std::string& text)
{
    showRereadProgress(0, 1);
    if (hooks_.showMessage)
        hooks_.showMessage(fromUnitText(text));
}

void ConnectionScreens::refreshIRLists()
{
    if (hooks_.refreshIRLists)
        hooks_.refreshIRLists();
}

}  // namespace irr::editor
