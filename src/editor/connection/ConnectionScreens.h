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

class QWidget;

namespace irr::editor {

class BleTaskCalls;

struct ScreenHooks {
    // The local adapter is powered on; without it the sign shows what the
    // Bluetooth LE task last found (showBluetoothPower).
    std::function<bool()> bluetoothPoweredOn;
    PermissionRequester requestPermissions;          // the platform's permission service
    std::function<void(const QString&)> showMessage; // a message box for the player
    std::function<void(int)> refreshPage;            // fills an editor page from the images
    std::function<void()> refreshIRLists;            // the IR slot lists after IRNames changed
    std::function<void()> refreshSettingsPage;       // the settings page, when it is shown, from Settings
    // The overlay panel: shows the named page of tabsUP and slides in; slides out.
    std::function<void(const QString&)> showOverlay;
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
    // `root` is the design root; controls are looked up by name below it, so
    // pages embedded later are found too.
    ConnectionScreens(std::shared_ptr<link::LinkState> state, QWidget* root, QObject* parent = nullptr);

    ScreenHooks& hooks() { return hooks_; }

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

    template <class T = QWidget>
    T* control(const char* name) const;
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

    std::shared_ptr<link::LinkState> state_;
    QPointer<QWidget> root_;
    ScreenHooks hooks_;
    bool bluetoothOn_ = false;  // as the Bluetooth LE task last found it
};

// Text shown when the unit is present but the system does not let us open it.
extern const char* const kDeviceNotAccessibleHeadline;
extern const char* const kDeviceNotAccessibleHint;

}  // namespace irr::editor
