#pragma once
// Whole-preset operations of the editor: the preset list page (lbBankList on
// tabPresetsList), the previous / next / rename tiles of the preset header,
// the save, copy and paste tiles of the top bar, and the rename (tabRename)
// and confirm (tabConfirm) overlays. The handlers change the images through
// PresetLogic and queue the commands the unit must get.

#include "link/core/LinkState.h"
#include "link/core/Timing.h"

#include <QColor>
#include <QObject>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace irr::editor {

class EditorView;
class SettingsPage;

// Where the operations put their controls and how they reach the window.
struct PresetHost {
    QWidget* header = nullptr;             // Rectangle222, holding Label342 and Label343
    QHBoxLayout* topBarTools = nullptr;    // the top bar's row for the save, copy and paste tiles
    std::function<void(QWidget*)> addOverlayPage;
    std::function<void(QWidget*)> showOverlay;
    std::function<void()> hideOverlay;
    std::function<void()> showDesktop;     // tabDesktop becomes the active page of tabMain
};

// The two messages the preset list writes straight to a unit linked over
// Bluetooth LE; each returns false when the message could not be written.
struct PresetBleCalls {
    std::function<bool(link::Byte)> selectPreset;     // [5, p, 1]
    std::function<bool(link::Byte)> requestDownload;  // [6, p, 0]
};

// The save icon: a disk whose fill shows whether the preset differs from the unit.
class SaveIcon : public QWidget {
    Q_OBJECT
public:
    explicit SaveIcon(QWidget* parent = nullptr);
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
};

class PresetOperations : public QObject {
    Q_OBJECT
public:
    PresetOperations(link::LinkState& state, EditorView& view, PresetHost host, QObject* parent = nullptr);

    void setBleCalls(PresetBleCalls calls) { ble_ = std::move(calls); }

    QListWidget* list() const { return list_; }
    QWidget* renamePage() const { return tabRename_; }
    SaveIcon* saveIcon() const { return ptSave_; }

    // The common end of a selection: general page, preset view, header.
    void showCurrentPreset();

public slots:
    void lbBankListDblClick();
    void previousPresetClick();  // previous preset
    void nextPresetClick();  // next preset
    void saveClick();  // save
    void copyClick();  // copy
    void pasteClick();  // paste
    void renameClick();  // open the rename overlay
    void confirmRenameClick();  // confirm the new name
    void resetPresetClick();
    void resetAllPresetsClick();
    void resetSettingsClick();
    void lyConfirmClick();
    void closeOverlayClick();  // close the confirm overlay

private:
    void buildList();
    void buildHeaderTiles();
    void buildTopBarTiles();
    void buildRenameOverlay();
    void buildConfirmOverlay();
    void openConfirm(int tag);
    void selectListItem(int n);
    void setHeader(int n, const QString& name);
    void queueRename(int n);
    // Over Bluetooth LE while a selected preset is still downloading: the
    // header shows the busy state and the operation is refused (true).
    bool refusedWhileDownloading();
    // While a preset reset waits for its read-back or a backup import for its
    // turn, on the current preset or on `other`: the header says so and the
    // operation is refused (true).
    bool refusedWhileReplaced(int other = -1);
    void showDownloadBusy(int n);
    void updatePasteTile();
    QString listItemText(int n, const QString& name) const;

    link::LinkState& state_;
    EditorView& view_;
    PresetHost host_;
    PresetBleCalls ble_;

    QLabel* headerNumber_ = nullptr;  // Label342 in the window's header
    QLabel* headerName_ = nullptr;    // Label343
    QListWidget* list_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* save_ = nullptr;
    SaveIcon* ptSave_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* paste_ = nullptr;
    QWidget* tabRename_ = nullptr;
    QLineEdit* edBankName_ = nullptr;
    QWidget* tabConfirm_ = nullptr;
    QLabel* lbConfirm_ = nullptr;
    QPushButton* lyConfirm_ = nullptr;
};

}  // namespace irr::editor
