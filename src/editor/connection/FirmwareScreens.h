#pragma once
// The firmware page's handlers and the firmware job's screens: the ".."
// picker for a .frm file, the switch of the file row, UPDATE FIRMWARE, and
// the job's progress, refused file and failure.
//
// Lives as a child of the page tabRecovery, so the connection screens find it
// by type below the design root.

#include "link/core/LinkState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace irr::editor {

struct FirmwareServices {
    // One file to open, or an empty text when cancelled.
    std::function<QString(const QString& filter)> chooseOpenFile;
    std::function<void(const QString&)> showMessage;
    // Whether the program carries a firmware image of its own; default: the
    // built-in resource is there.
    std::function<bool()> hasBuiltinImage = {};
};

class FirmwareScreens final : public QObject {
    Q_OBJECT
public:
    // `page` is tabRecovery with its named controls; the object becomes its child.
    FirmwareScreens(std::shared_ptr<link::LinkState> state, QWidget* page, FirmwareServices services);

    void chooseFileClick();   // "..."
    void updateFirmwareClick();  // "UPDATE FIRMWARE"
    void fileRowSwitchClick();       // shows or hides the file row

    void setBuiltinImageCheck(std::function<bool()> check) { services_.hasBuiltinImage = std::move(check); }

    // The job's screens (main thread).
    void showProgress(int value, double maximum);
    void showFileProblem(const std::string& text);
    void showFailed(const std::string& text);

private:
    std::shared_ptr<link::LinkState> state_;
    FirmwareServices services_;
    QPointer<QLabel> fileName_;
    QPointer<QProgressBar> firmwareProgress_;
    QPointer<QPushButton> updateButton_;
    QPointer<QWidget> fileRow_;
    // The file the picker accepted. Label44 also carries messages, so its
    // text counts as a path only while it is exactly this.
    QString chosenPath_;
    // The last image was refused before anything was sent; a newly chosen
    // file may be tried without setting the unit up again.
    bool refused_ = false;
};

}  // namespace irr::editor
