#pragma once
// What the link tasks ask of the window. Every call runs on the main thread
// and the calling task waits for it; once the program is closing a call
// returns without running, so a task never blocks the close.
//
// The window implements it; tests use a recording fake.

#include <optional>
#include <string>

namespace irr::link {

class LinkUi {
public:
    virtual ~LinkUi() = default;

    // The waiting screen. The task has ended its link (ConnState 0) before it calls this.
    virtual void showSplash() = 0;
    // The firmware page, for a unit in recovery mode.
    virtual void showRecoveryPage() = 0;

    // USB read-out screens: the gate step, a refused firmware, the progress
    // after each preset and the switch into the editor.
    virtual void showReadoutStart() = 0;
    virtual void showFirmwareRefused(const std::string& text) = 0;
    virtual void showReadoutProgress(int value) = 0;
    virtual void showReadoutFailed(const std::string& text) = 0;
    virtual void showConnected() = 0;

    // The IR slot lists after IRNames changed.
    virtual void refreshIRLists() = 0;

    // After a reset the unit's presets or settings were read again into the
    // images: the preset list, the header, the pages and the settings page
    // show them. The progress of a long re-read goes on the thin bar pbMain
    // (0 when done); a re-read that failed says so in a message.
    virtual void showRereadProgress(int value, int maximum)
    {
        (void)value;
        (void)maximum;
    }
    virtual void showUnitReread() {}
    virtual void showRereadFailed(const std::string& text) { (void)text; }

    // The unit is plugged in but this user may not open it (typically no udev
    // rule for its hidraw node yet); `text` says what to do. The waiting
    // screen shows it until the unit can be opened.
    virtual void showUsbAccessProblem(const std::string& text) { (void)text; }

    // The save dialog of an IR export: WAV filter first, `suggestedName` as the
    // file name. Returns the chosen path (UTF-8) as typed, or nothing when the
    // player cancelled; the job adds ".wav" to a name without an extension.
    // Without a window there is nobody to choose, which counts as cancelled.
    virtual std::optional<std::string> chooseIRExportFile(const std::string& suggestedName)
    {
        (void)suggestedName;
        return std::nullopt;
    }
    // An IR job stopped or the unit refused it; `text` says what was left as it
    // was. Shown as a message the player confirms.
    virtual void showIRJobFailed(const std::string& text) { (void)text; }

    // Firmware update on the recovery page. The bar (ProgressBar1) gets
    // `maximum` and `value` together; the window showed it at 0 when the
    // update was started.
    virtual void showFirmwareProgress(int value, double maximum)
    {
        (void)value;
        (void)maximum;
    }
    // The image was refused before anything was sent: `text` goes into the
    // file label (Label44); the UPDATE button stays disabled.
    virtual void showFirmwareFileProblem(const std::string& text) { (void)text; }
    // The update stopped half-way: `text` in a message box the player
    // confirms, then the UPDATE button enabled again.
    virtual void showFirmwareFailed(const std::string& text) { (void)text; }

    // Preset backup (export and import), both on the editor's thin bar pbMain.
    virtual void showBackupProgress(int value, int maximum)
    {
        (void)value;
        (void)maximum;
    }
    // The backup file was written: pbMain at 0, the drawer closed, the
    // default cursor back.
    virtual void showBackupExported() {}
    // The backup replaced the current preset (the images are already set):
    // RefreshPage(0), the current row of the preset list and the top bar's
    // name and number from PresetBank[CurPresetNo], pbMain at 0, the drawer
    // closed.
    virtual void showBackupImported() {}
    // Export or import stopped; `text` says what was and was not changed.
    // A message the player confirms; pbMain at 0 and the default cursor back.
    virtual void showBackupFailed(const std::string& text) { (void)text; }

    // Bluetooth LE read-out screens. The progress steps go through
    // showReadoutProgress (maximum 329 over this link).
    // Gate passed: "BT: BLUMO:IR", the password overlay closed, progress
    // maximum 329 at 1 and shown, "FW: "/"SW: " labels, the menu shown without
    // the backup buttons (those are served over USB only), tone matcher shown.
    virtual void showBleReadoutStart() {}
    // Firmware too old: "BT: BLUMO:IR", the password overlay closed, the
    // refusal block shown with `text`; the progress bar is left as it is.
    virtual void showBleFirmwareRefused(const std::string& text) { (void)text; }
    // End of the read-out (the IR lists were refreshed just before): the
    // general page, the editor, the current preset's number and name, the
    // preset list of 128 names, the effect-chain view.
    virtual void showBleConnected() {}
    // End of a preset download: as showBleConnected without the preset list.
    virtual void showBlePresetDownloaded() {}
    // The unit is linked over USB elsewhere: `text` on the waiting screen
    // (shown just before), with the offer to search again at once.
    virtual void showBleUsbBusy(const std::string& text) { (void)text; }
    // The link could not work and was ended (a link too narrow for the unit's
    // messages, answers that stay malformed): the waiting screen says why
    // (`text`) and offers to search again at once.
    virtual void showBleLinkEnded(const std::string& text) { (void)text; }
    // The unit asks for the Bluetooth password: the password overlay. The
    // window sends the typed PIN with BleLinkTask::sendPassword.
    virtual void showBlePasswordRequest() {}
    // Whether the Bluetooth adapter is there and on, as the Bluetooth LE task
    // last found it; the waiting screen's Bluetooth sign shows it. Asking the
    // system is left to the task: it may take long.
    virtual void showBluetoothPower(bool on) { (void)on; }
    // The central reported an error with a received value: a message box.
    virtual void showBleError(const std::string& text) { (void)text; }
};

}  // namespace irr::link
