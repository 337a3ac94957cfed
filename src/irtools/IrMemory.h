#pragma once
// The IR memory buttons of the single and duo IR pages (preview, add, append,
// delete, format, export), the format confirmation overlay tabIRFormat and the
// re-read of the slot names. The buttons only queue commands; the USB task
// runs the jobs and refreshes the slot lists when IRNames changed.
//
// Every job needs the USB link: over Bluetooth LE the unit cannot take them,
// and without a unit there is nothing to send to, so the buttons are greyed
// and their handlers queue nothing unless a unit is connected over USB.

#include "link/core/LinkState.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace irr::irtools {

// The dialog filter of the IR file dialogs.
QString irFileFilter();

struct IrMemoryServices {
    // One file to open, or an empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> chooseOpenFile;
    // Several files to open, in the order chosen; empty when cancelled.
    std::function<QStringList(QWidget* parent, const QString& filter)> chooseOpenFiles;
    // The format confirmation overlay (tabIRFormat) in the top drawer.
    std::function<void()> showFormatOverlay;
    // Which preset uses the slot: its list text ("5: CLEAN"), or an empty
    // text when the current preset plays another.
    std::function<QString(int slot)> presetUsingSlot;
    // The delete confirmation overlay (tabIRDelete), asking `question`.
    std::function<void(const QString& question)> showDeleteOverlay;
    // The editor's thin progress bar pbMain.
    std::function<void(int value, int maximum)> showProgress;
};

// Which panel of IR memory buttons, and so which buttons it carries.
enum class IrMemoryPanel {
    Single,    // Rectangle232 beside lbIRSingle
    DuoLeft,   // Rectangle241 beside lnIRDuoL
    DuoRight,  // Rectangle27 beside lnIRDuoR: preview and append into buffer 1
};

// Builds the panel's buttons (named as the window names them, with caption
// and hint) as children of `panel`, in a column from the top.
void buildIrMemoryButtons(QWidget* panel, IrMemoryPanel kind);

// The format confirmation overlay: "FORMAT! " confirms (Layout82), the close
// tile asks the drawer to close.
class IrFormatPage : public QWidget {
    Q_OBJECT
public:
    explicit IrFormatPage(QWidget* parent = nullptr);
signals:
    void confirmed();
    void closeRequested();
    // A click that reached one of the overlay's re-read areas (Layout84, Layout86).
    void rereadRequested();
};

// Asks before a slot that the current preset plays is deleted: the question
// names the slot and the preset, "DELETE! " confirms (lbIRDeleteConfirm), the
// close button (btIRDeleteClose) asks the drawer to close.
class IrDeletePage : public QWidget {
    Q_OBJECT
public:
    explicit IrDeletePage(QWidget* parent = nullptr);
    void ask(const QString& question);
signals:
    void confirmed();
    void closeRequested();

private:
    QLabel* question_ = nullptr;
};

class IrMemory : public QObject {
    Q_OBJECT
public:
    explicit IrMemory(link::LinkState& state, QObject* parent = nullptr);

    void setServices(IrMemoryServices services) { services_ = std::move(services); }
    // Connects a panel built by buildIrMemoryButtons to the list it serves.
    void attachPanel(QWidget* panel, IrMemoryPanel kind, QListWidget* list);
    // Greys the buttons unless a unit is connected over USB.
    void updateEnabled();

    // Handlers. `buffer` is the unit's preview buffer 0 or 1.
    void previewClick(int buffer, QWidget* dialogParent);
    void appendClick(int buffer);
    void addClick(QWidget* dialogParent);
    void deleteClick(QListWidget* list);
    void exportClick(QListWidget* list);
    void formatClick();
    void formatConfirmedClick();   // the format overlay's confirmation
    void deleteConfirmed();  // the delete overlay's confirmation
    void rereadNamesClick();  // re-read the slot names

    // Makes a click that reaches `area` itself (not one a control inside it
    // takes) re-read the slot names, as the pages' small hit areas do.
    void bindReReadArea(QWidget* area);

    // Whether an ADD is waiting for its files' jobs.
    bool adding() const { return adding_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool usbLinked() const;
    void progress(int value, int maximum);

    link::LinkState& state_;
    IrMemoryServices services_;
    std::vector<QPointer<QPushButton>> buttons_;
    bool adding_ = false;
    int deleteAsked_ = -1;  // the slot the delete overlay asks about
    QPointer<QObject> pressedArea_;
};

}  // namespace irr::irtools
