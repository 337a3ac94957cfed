#pragma once
// The screens around a connection, run on the main thread: the waiting
// screen, the firmware page, the USB and Bluetooth LE read-outs' gate,
// progress and refusal, the Bluetooth password overlay, the switch into the
// editor, and the IR jobs' save dialog and failure message. The link tasks
// reach them through WindowLinkUi; the window calls them directly.

#include "editor/connection/Permissions.h"
#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace irr::editor {

class BackupScreens;
class BleTaskCalls;
class FirmwareScreens;

struct ScreenHooks {
    // The local adapter is powered on; without it the sign shows what the
    // Bluetooth LE task last found (showBluetoothPower).
    std::function<bool()> bluetoothPoweredOn;
    PermissionRequester requestPermissions;          // the platform's permission service
    std::function<void(const QString&)> showMessage; // a message box for the player
    std::function<void(int)> refreshPage;            // fills an editor page from the images
    std::function<void()> refreshIRLists;            // the IR slot lists after IRNames changed
    std::function<void()> refreshSettingsPage;       // the settings page, when it is shown, from Settings
    // The overlay panel: shows a page of tabsUP and slides in; slides out.
    std::function<void(QWidget*)> showOverlay;
    std::function<void()> hideOverlay;
    // A save dialog: the chosen path, or an empty text when cancelled.
    std::function<QString(const QString& defaultName, const QString& filter)> chooseSaveFile;
    // The running Bluetooth LE task; the password overlay's CONFIRM goes there.
    std::shared_ptr<BleTaskCalls> bleTask;
};

// A text from the unit (8-bit, fixed length, zero padded) as shown.
QString fromUnitText(const std::string& latin1);

class ConnectionScreens final : public QObject, public link::LinkUi {
    Q_OBJECT
public:
    // `root` is the design root with the window's own pages (the waiting
    // screen, the firmware page, the desktop and the password overlay) built:
    // the controls the screens write to are taken from it here, and a missing
    // one stops the program at start-up with its name.
    ConnectionScreens(std::shared_ptr<link::LinkState> state, QWidget* root, QObject* parent = nullptr);

    ScreenHooks& hooks() { return hooks_; }

    // The editor view, each time one is embedded (nullptr: none): its page
    // stack TabControl1 and version labels lbFW and lbSW are taken from it, and
    // required. Until then the connected screens leave the editor alone.
    void attachEditorView(QWidget* view);
    // The preset list lbBankList, from where it is built; the read-outs fill it.
    void setPresetList(QListWidget* list);
    // The firmware page's and the backup drawer's screens, which the jobs' calls go to.
    void setJobScreens(FirmwareScreens* firmware, BackupScreens* backup);

    // link::LinkUi, main thread only.
    void showSplash() override;             // ShowSplash
    void showRecoveryPage() override;       // ShowRecoveryPage
    void showReadoutStart() override;
    void showFirmwareRefused(const std::string& text) override;
    void showReadoutProgress(int value) override;
    void showReadoutFailed(const std::string& text) override;
    void showConnected() override;
    void showRereadProgress(int value, int maximum) override;
    void showUnitReread() override;
    void showRereadFailed(const std::string& text) override;
    void refreshIRLists() override;
    // The unit is on the bus but its device node cannot be opened; `text`
    // says what to do about it.
    void showUsbAccessProblem(const std::string& text) override;

    // The same with our own explanation.
    void showDeviceNotAccessible();

    // Firmware update (FirmwareScreens.cpp) and preset backup (BackupScreens.cpp).
    void showFirmwareProgress(int value, double maximum) override;
    void showFirmwareFileProblem(const std::string& text) override;
    void showFirmwareFailed(const std::string& text) override;
    void showBackupProgress(int value, int maximum) override;
    void showBackupExported() override;
    void showBackupImported() override;
    void showBackupFailed(const std::string& text) override;

    // IR library jobs (BleScreens.cpp).
    std::optional<std::string> chooseIRExportFile(const std::string& suggestedName) override;
    void showIRJobFailed(const std::string& text) override;

    // Bluetooth LE read-out screens and the password overlay (BleScreens.cpp).
    void showBleReadoutStart() override;
    void showBleFirmwareRefused(const std::string& text) override;
    void showBleConnected() override;
    void showBlePresetDownloaded() override;
    void showBleUsbBusy(const std::string& text) override;
    void showBleLinkEnded(const std::string& text) override;
    void showBluetoothPower(bool on) override;
    void showBlePasswordRequest() override;
    void showBleError(const std::string& text) override;
    // The password overlay's "CONFIRM": the typed PIN to the unit.
    void confirmPinClick();
    // The waiting screen's "SEARCH AGAIN" after the unit refused the link.
    void btnBleRetryClick();

    // Result handler of the permission request made by the waiting screen.
    void SplashPermissionResult(const QStringList& permissions, const std::vector<PermissionStatus>& results);

private:
    // The bank's names and the current preset, read under the images' lock.
    struct PresetSnapshot {
        std::string firmware;
        int current = 0;
        std::vector<std::string> names;
    };

    // The window's controls the screens write to, by what they show. QPointer:
    // the design root goes before this object when the window closes.
    struct WindowControls {
        QPointer<QStackedWidget> mainPages;          // tabMain
        QPointer<QWidget> splashPage;                // tabSplash
        QPointer<QWidget> recoveryPage;              // tabRecovery
        QPointer<QWidget> desktopPage;               // tabDesktop
        QPointer<QStackedWidget> overlayPages;       // tabsUP
        QPointer<QWidget> passwordPage;              // tabBTPass
        QPointer<QLabel> splashVersion;              // lbVerSplash
        QPointer<QLabel> recoveryVersion;            // Label228
        QPointer<QLabel> waitingText;                // lbWaitConn
        QPointer<QLabel> connectionHint;             // lbConnHint
        QPointer<QProgressBar> readoutProgress;      // pbConnection
        QPointer<QWidget> firmwareRefusedBlock;      // Layout452
        QPointer<QLabel> firmwareRefusedText;        // Label144
        QPointer<QWidget> searchAgain;               // btnBleRetry
        QPointer<QWidget> bluetoothSign;             // ptBT
        QPointer<QProgressBar> firmwareProgress;     // ProgressBar1
        QPointer<QWidget> firmwareFileRow;           // Layout597
        QPointer<QWidget> firmwareUpdateButton;      // CornerButton10
        QPointer<QLabel> firmwareFileName;           // Label44
        QPointer<QLabel> presetNumber;               // Label342
        QPointer<QLabel> presetName;                 // Label343
        QPointer<QProgressBar> rereadProgress;       // pbMain
        QPointer<QWidget> menuButton;                // lyMenu
        QPointer<QWidget> importButton;              // btnImport
        QPointer<QWidget> exportButton;              // btnExport
        QPointer<QWidget> toneMatcherButton;         // btnToneMatcher
        QPointer<QSpinBox> pinBox;                   // NumberBox9
    };
    // The embedded editor view's, replaced with the view.
    struct EditorControls {
        QPointer<QStackedWidget> pages;              // TabControl1
        QPointer<QWidget> presetPage;                // tabPreset
        QPointer<QLabel> firmwareVersion;            // lbFW
        QPointer<QLabel> softwareVersion;            // lbSW
        QPointer<QListWidget> presetList;            // lbBankList
    };
    static WindowControls requireWindowControls(const QWidget& root);

    void showWaitingText(const QString& headline, const QString& hint);
    PresetSnapshot presetSnapshot() const;
    // The preset header (Label342, Label343) for the current preset.
    void showPresetHeader(const PresetSnapshot& snap);
    void fillBankList(const PresetSnapshot& snap);
    bool closing() const;
    void paintBluetoothSign(bool on);
    // The password overlay, when it is the one shown (no other overlay).
    void hidePasswordOverlay();
    void hideSearchAgain();
    // The menu and the backup tiles, shown or hidden as the link allows.
    void showMenuTiles(bool backup);
    void showMainPage(QWidget* page);
    void showPresetPage();

    std::shared_ptr<link::LinkState> state_;
    WindowControls window_;
    EditorControls editor_;
    QPointer<FirmwareScreens> firmwareScreens_;
    QPointer<BackupScreens> backupScreens_;
    ScreenHooks hooks_;
    bool bluetoothOn_ = false;  // as the Bluetooth LE task last found it
};

// Text shown when the unit is present but the system does not let us open it.
extern const char* const kDeviceNotAccessibleHeadline;
extern const char* const kDeviceNotAccessibleHint;

}  // namespace irr::editor
