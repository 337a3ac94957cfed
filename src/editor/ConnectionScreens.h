#pragma once
// The screens around a connection, run on the main thread: the waiting
// screen, the firmware page, the USB read-out's gate, progress and refusal,
// and the switch into the editor. The link tasks reach them through
// WindowLinkUi; the window calls them directly.

#include "editor/Permissions.h"
#include "link/LinkState.h"
#include "link/LinkUi.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace irr::editor {

struct ScreenHooks {
    std::function<bool()> bluetoothPoweredOn;        // the local adapter is powered on
    PermissionRequester requestPermissions;          // the platform's permission service
    std::function<void(const QString&)> showMessage; // a message box for the player
    std::function<void(int)> refreshPage;            // fills an editor page from the images
    std::function<void()> refreshIRLists;            // the IR slot lists after IRNames changed
};

// The default Bluetooth test: an adapter that is present and not powered off.
bool localBluetoothPoweredOn();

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
    void refreshIRLists() override;
    // The unit is on the bus but its device node cannot be opened; `text`
    // says what to do about it.
    void showUsbAccessProblem(const std::string& text) override;

    // The same with our own explanation.
    void showDeviceNotAccessible();

    // Result handler of the permission request made by the waiting screen.
    void SplashPermissionResult(const QStringList& permissions, const std::vector<PermissionStatus>& results);

private:
    template <class T = QWidget>
    T* control(const char* name) const;
    void showWaitingText(const QString& headline, const QString& hint);

    std::shared_ptr<link::LinkState> state_;
    QPointer<QWidget> root_;
    ScreenHooks hooks_;
};

// Text shown when the unit is present but the system does not let us open it.
extern const char* const kDeviceNotAccessibleHeadline;
extern const char* const kDeviceNotAccessibleHint;

}  // namespace irr::editor
