#pragma once
// The drawer's EXPORT PRESET and IMPORT PRESET and the backup jobs' screens:
// the thin bar pbMain, the drawer MultiView1 and the busy cursor.
//
// Lives as a child of the editor page tabDesktop, so the connection screens
// find it by type below the design root.

#include "link/core/LinkState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QProgressBar;
class QWidget;

namespace irr::editor {

class SlidePanel;

struct BackupServices {
    // A save dialog: the chosen path, or an empty text when cancelled.
    std::function<QString(const QString& defaultName, const QString& filter)> chooseSaveFile;
    // An open dialog for one file, or an empty text when cancelled.
    std::function<QString(const QString& filter)> chooseOpenFile;
    std::function<void(const QString&)> showMessage;
};

class BackupScreens final : public QObject {
    Q_OBJECT
public:
    // `desktop` is tabDesktop (with btnExport, btnImport, pbMain and
    // MultiView1). The object becomes a child of `desktop`. A running export
    // shows the busy cursor over the whole program.
    BackupScreens(std::shared_ptr<link::LinkState> state, QWidget* desktop, BackupServices services);
    ~BackupScreens() override;

    void btnExportClick();
    void btnImportClick();

    // The jobs' screens (main thread).
    void showProgress(int value, int maximum);
    void showExported();
    // After the import's preset header and list row are filled.
    void showImported();
    void showFailed(const std::string& text);
    // The editor was left (the link ended): a queued job was dropped with it.
    void editorLeft();

private:
    link::Command boundToCurrent(std::uint32_t number, std::string path) const;
    void setBusy(bool busy);
    void resetProgress();
    void closeDrawer();

    std::shared_ptr<link::LinkState> state_;
    BackupServices services_;
    QPointer<QWidget> desktop_;
    QPointer<QProgressBar> pbMain_;
    QPointer<SlidePanel> drawer_;
    bool busy_ = false;
    QString lastExportName_;  // the save dialog offers the previous name again
};

}  // namespace irr::editor
