/*
 * Turns clicks on the IR memory buttons into commands queued on the shared link state. One table
 * describes the buttons: buildIrMemoryButtons creates a panel's share of them, and attachPanel
 * later finds them by the same names and connects them, so building has to come first. Formatting,
 * and deleting a slot the current preset uses, go through an overlay page whose confirmation leads
 * to the queue call. Adding files queues one command at a time and waits for each in a nested
 * event loop. Dialogs, overlays and the progress bar are reached through replaceable callbacks,
 * and the click handlers do nothing without a USB link.
 */
#include "irtools/IrMemory.h"

#include "link/core/Command.h"

#include "controls/ClickableTile.h"
#include "controls/PaintedIcons.h"
#include "controls/RequiredChild.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <utility>

namespace irr::irtools {

namespace {

enum class Action { Preview, Add, Delete, Format, Export, Append };

// The name is the key between building and attaching: both sides read it from here, so a renamed
// button stays connected. The action decides which handler a click runs.
struct ButtonSpec {
    IrMemoryPanel panel;
    const char* name;
    const char* caption;
    const char* hint;
    Action action;
};

constexpr const char* kPreviewHint = "Load temporary IR for Preview, without saving.";
constexpr const char* kAddHint = "Add IR's to device memory. Support multiple IR's selecting.";
constexpr const char* kDeleteHint = "Delete selected IR";
constexpr const char* kFormatHint = "Delete all IR's from the device";
constexpr const char* kExportHint = "Export selected IR from device";
constexpr const char* kAppendHint = "Save preview loaded IR to device memory";

// Within one panel the order of the rows is the order of the buttons from top to bottom. The array
// size has to follow the rows: a size too large leaves entries with null names at the end, one too
// small does not compile.
constexpr std::array<ButtonSpec, 14> kButtons{{
    {IrMemoryPanel::Single, "Rectangle236", "PREVIEW", kPreviewHint, Action::Preview},
    {IrMemoryPanel::Single, "Rectangle237", "ADD", kAddHint, Action::Add},
    {IrMemoryPanel::Single, "Rectangle238", "DELETE", kDeleteHint, Action::Delete},
    {IrMemoryPanel::Single, "Rectangle239", "FORMAT", kFormatHint, Action::Format},
    {IrMemoryPanel::Single, "Rectangle31", "EXPORT", kExportHint, Action::Export},
    {IrMemoryPanel::Single, "Rectangle234", "APPEND", kAppendHint, Action::Append},
    {IrMemoryPanel::DuoLeft, "Rectangle246", "EXPORT", kExportHint, Action::Export},
    {IrMemoryPanel::DuoLeft, "Rectangle247", "DELETE", kDeleteHint, Action::Delete},
    {IrMemoryPanel::DuoLeft, "Rectangle248", "FORMAT", kFormatHint, Action::Format},
    {IrMemoryPanel::DuoLeft, "Rectangle257", "ADD", kAddHint, Action::Add},
    {IrMemoryPanel::DuoLeft, "Rectangle244", "PREVIEW", kPreviewHint, Action::Preview},
    {IrMemoryPanel::DuoLeft, "Rectangle245", "APPEND", kAppendHint, Action::Append},
    {IrMemoryPanel::DuoRight, "Rectangle28", "PREVIEW", kPreviewHint, Action::Preview},
    {IrMemoryPanel::DuoRight, "Rectangle30", "APPEND", kAppendHint, Action::Append},
}};

// The selected row as a slot, or -1 when nothing (or no slot row) is selected.
int selectedSlot(const QListWidget* list)
{
    // Only the first selected row counts. Rows from kIRSlotCount on are not slots and give -1, so
    // callers need just the one test for a negative result.
    const auto selected = list->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = list->row(selected.front());
    return row >= 0 && row < link::kIRSlotCount ? row : -1;
}

// The single and the left duo panel share buffer 0; only the right duo panel uses buffer 1.
int bufferOf(IrMemoryPanel panel) { return panel == IrMemoryPanel::DuoRight ? 1 : 0; }

// The confirmation of a job that cannot be undone, drawn as the button it is:
// its word over the warning "THIS OPERATION CANNOT BE UNDONE!".
controls::ClickableTile* makeConfirmTile(QWidget* page, const char* name, const QString& word)
{
    auto* confirm = new controls::ClickableTile(page);
    confirm->setObjectName(QString::fromLatin1(name));
    confirm->setGeometry(40, 64, 460, 70);
    // The selector names the tile because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the background and border around both labels as well. The one arg() call fills in both
    // places of %1.
    confirm->setStyleSheet(QStringLiteral("QFrame#%1 { background: #3A2A2E; border: 1px solid #FF6B6B; border-radius: 8px; }"
                                          "QFrame#%1:hover { background: #4A3036; }"
                                          "QLabel { background: transparent; border: none; color: #FF8A8A; }")
                               .arg(QString::fromLatin1(name)));
    auto* text = new QLabel(word, confirm);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; letter-spacing: 2px;"));
    text->setGeometry(0, 6, confirm->width(), 34);
    // Mouse events over the words go to the tile beneath, so the text is part of the clickable
    // surface.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* undone = new QLabel(QStringLiteral("THIS OPERATION CANNOT BE UNDONE!"), confirm);
    undone->setAlignment(Qt::AlignCenter);
    undone->setStyleSheet(QStringLiteral("font-size: 12px;"));
    undone->setGeometry(0, 40, confirm->width(), 22);
    undone->setAttribute(Qt::WA_TransparentForMouseEvents);
    return confirm;
}

QPushButton* makeCloseButton(QWidget* parent, const char* name, QPoint at)
{
    auto* close = new QPushButton(parent);
    close->setObjectName(QString::fromLatin1(name));
    controls::showAsCloseButton(*close, QColor::fromRgba(controls::kCloseIconColour), controls::kCloseIconSize);
    close->setGeometry(QRect(at, QSize(48, 48)));
    return close;
}

constexpr int kButtonHeight = 40;
constexpr int kButtonGap = 8;

}  // namespace

QString irFileFilter() { return QStringLiteral("IR WAVs (*.wav);;All files (*.*)"); }

void buildIrMemoryButtons(QWidget* panel, IrMemoryPanel kind)
{
    // Counts only the buttons of this panel, so skipped table rows leave no gaps.
    int row = 0;
    for (const auto& spec : kButtons) {
        if (spec.panel != kind)
            continue;
        auto* button = new QPushButton(QString::fromLatin1(spec.caption), panel);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setToolTip(QString::fromLatin1(spec.hint));
        button->setCursor(Qt::PointingHandCursor);
        // Buttons follow each other every 48 pixels: the third one, row 2, sits at y = 6 + 2 * 48
        // = 102. The width is taken from the panel once, so the panel needs its final width before
        // this runs.
        button->setGeometry(6, 6 + row * (kButtonHeight + kButtonGap), panel->width() - 12, kButtonHeight);
        ++row;
    }
}

// The page sends no command itself. It only emits signals, for the confirmation, a new reading of
// the names and closing, and whoever installs it connects them.
IrFormatPage::IrFormatPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabIRFormat"));
    resize(1280, 150);

    auto* warning = new QLabel(QStringLiteral("DON'T INTERRUPT! WHILE FORMATTING! "), this);
    warning->setObjectName(QStringLiteral("lbIRFormatWarning"));
    warning->setGeometry(40, 20, 700, 40);

    auto* confirm = makeConfirmTile(this, "Layout82", QStringLiteral("FORMAT! "));
    connect(confirm, &controls::ClickableTile::clicked, this, &IrFormatPage::confirmed);

    // The close button and the space beside the texts are re-read areas.
    auto* closeArea = new controls::ClickableTile(this);
    closeArea->setObjectName(QStringLiteral("Layout84"));
    closeArea->setGeometry(1180, 10, 90, 70);
    closeArea->setCursor(Qt::ArrowCursor);
    connect(closeArea, &controls::ClickableTile::clicked, this, &IrFormatPage::rereadRequested);
    auto* spare = new controls::ClickableTile(this);
    spare->setObjectName(QStringLiteral("Layout86"));
    spare->setGeometry(760, 10, 400, 130);
    spare->setCursor(Qt::ArrowCursor);
    connect(spare, &controls::ClickableTile::clicked, this, &IrFormatPage::rereadRequested);

    // The button is a child of the area, so its position counts from there: (1180 + 20, 10 + 10)
    // puts it at (1200, 20) on the page. The button takes the clicks on itself; only the margin
    // around it asks for a new reading.
    auto* close = makeCloseButton(closeArea, "Layout592", QPoint(20, 10));
    connect(close, &QPushButton::clicked, this, &IrFormatPage::closeRequested);
}

// The question stays empty until ask() sets it, and the confirmation signal carries no slot:
// IrMemory remembers which one was asked about.
IrDeletePage::IrDeletePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabIRDelete"));
    resize(1280, 150);

    question_ = new QLabel(this);
    question_->setObjectName(QStringLiteral("lbIRDeleteQuestion"));
    question_->setGeometry(40, 20, 1100, 40);

    auto* confirm = makeConfirmTile(this, "lbIRDeleteConfirm", QStringLiteral("DELETE! "));
    connect(confirm, &controls::ClickableTile::clicked, this, &IrDeletePage::confirmed);

    auto* close = makeCloseButton(this, "btIRDeleteClose", QPoint(1200, 20));
    connect(close, &QPushButton::clicked, this, &IrDeletePage::closeRequested);
}

// To be called before each showing, or the page still carries the previous question.
void IrDeletePage::ask(const QString& question) { question_->setText(question); }

// The link state is held by reference and has to outlive this object.
IrMemory::IrMemory(link::LinkState& state, QObject* parent)
    : QObject(parent)
    , state_(state)
{
}

bool IrMemory::usbLinked() const { return state_.connState() == link::connUsb; }

void IrMemory::progress(int value, int maximum)
{
    if (services_.showProgress)
        services_.showProgress(value, maximum);
}

// The panel must already hold the buttons made by buildIrMemoryButtons for the same kind. The list
// is the one whose selected row DELETE and EXPORT act on; the other actions ignore it.
void IrMemory::attachPanel(QWidget* panel, IrMemoryPanel kind, QListWidget* list)
{
    const int buffer = bufferOf(kind);
    for (const auto& spec : kButtons) {
        if (spec.panel != kind)
            continue;
        auto* button = controls::requireChild<QPushButton>(panel, QString::fromLatin1(spec.name));
        buttons_.emplace_back(button);
        // Becomes null when the list is destroyed; the delete and export handlers test for that
        // before using it.
        QPointer<QListWidget> target(list);
        switch (spec.action) {
        case Action::Preview:
            connect(button, &QPushButton::clicked, this, [this, buffer, button] { previewClick(buffer, button); });
            break;
        case Action::Add:
            connect(button, &QPushButton::clicked, this, [this, button] { addClick(button); });
            break;
        case Action::Append:
            connect(button, &QPushButton::clicked, this, [this, buffer] { appendClick(buffer); });
            break;
        case Action::Delete:
            connect(button, &QPushButton::clicked, this, [this, target] { deleteClick(target); });
            break;
        case Action::Export:
            connect(button, &QPushButton::clicked, this, [this, target] { exportClick(target); });
            break;
        case Action::Format:
            connect(button, &QPushButton::clicked, this, &IrMemory::formatClick);
            break;
        }
    }
    // Gives the new buttons the state that fits the link now, instead of leaving them enabled
    // until the next update.
    updateEnabled();
}

// Reads the link once per call. Between calls the buttons can lag behind the link, so the click
// handlers' own checks are still needed.
void IrMemory::updateEnabled()
{
    const bool on = usbLinked();
    for (const auto& button : buttons_)
        if (button)
            button->setEnabled(on);
}

void IrMemory::previewClick(int buffer, QWidget* dialogParent)
{
    // A file for the preview only makes sense while the USB link is up. A job
    // that holds the link does not refuse it: the load waits its turn.
    if (!usbLinked() || !services_.chooseOpenFile)
        return;
    const QString file = services_.chooseOpenFile(dialogParent, irFileFilter());
    // Cancelling the dialog gives an empty text; a folder or a file that no longer exists is
    // turned away as well.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The byte selects the preview buffer and the path goes along as UTF-8 text.
    state_.queue(link::pcLoadIRPreview, static_cast<link::Byte>(buffer ? 1 : 0), 0, file.toStdString());
}

void IrMemory::appendClick(int buffer)
{
    if (!usbLinked())
        return;
    // No file goes with this command: it names only the buffer, by the same number previewClick
    // used when it queued the load.
    state_.queue(link::pcSaveIR, static_cast<link::Byte>(buffer ? 1 : 0));
}

void IrMemory::addClick(QWidget* dialogParent)
{
    // Behind a running job the files wait their turn in the queue, as any command does.
    if (adding_ || !usbLinked() || !services_.chooseOpenFiles)
        return;
    const QStringList files = services_.chooseOpenFiles(dialogParent, irFileFilter());
    if (files.isEmpty() || !QFileInfo(files.front()).isFile())
        return;

    QPointer<IrMemory> alive(this);
    // The nested loop below keeps handling clicks. While this flag is set, another click on ADD
    // returns at once instead of starting a second run inside the first.
    adding_ = true;
    // The maximum is one more than the number of files, so the bar is not full while the last file
    // is still being worked on: three files give 0, 1, 2, 3 of 4.
    progress(0, static_cast<int>(files.size()) + 1);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!QFileInfo(files[i]).isFile())
            continue;  // gone since the dialog closed
        if (!state_.queue(link::pcAddIR, 0, 0, files[i].toStdString()))
            break;  // the link went away
        progress(static_cast<int>(i) + 1, static_cast<int>(files.size()) + 1);
        // Wait for the job while the event loop runs the task's calls onto this
        // thread (the store's list refresh among them). The wait also ends when
        // the USB link goes away or the program closes: the queue is cleared
        // then and the job will not run.
        QEventLoop loop;
        // Loop and timer are local to one pass, so each file gets a fresh pair and the connection
        // between them ends with the pass.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (state_.commandsIdle() || state_.connState() != link::connUsb ||
                state_.StopThreads.load(std::memory_order_acquire))
                loop.quit();
        });
        poll.start();
        loop.exec();
        if (!alive)
            return;
        // The wait ends for several reasons. An idle queue leads on to the next file; a lost link
        // or a stopping program drops the remaining ones.
        if (state_.connState() != link::connUsb || state_.StopThreads.load(std::memory_order_acquire))
            break;
    }
    // Empties the bar, whether all files were handled or the loop broke off.
    progress(0, static_cast<int>(files.size()) + 1);
    adding_ = false;
}

void IrMemory::deleteClick(QListWidget* list)
{
    if (!usbLinked() || !list)
        return;
    const int row = selectedSlot(list);
    if (row < 0)
        return;
    // Deleting a slot the current preset plays silences the preset: ask
    // first, as FORMAT does, and say which preset it is.
    const QString user = services_.presetUsingSlot ? services_.presetUsingSlot(row) : QString();
    // An empty text means that the current preset does not use the slot, or that no service is
    // there to tell; the command is then queued directly.
    if (!user.isEmpty() && services_.showDeleteOverlay) {
        // The slot is fixed now, so a selection changed while the overlay is open does not change
        // what gets deleted.
        deleteAsked_ = row;
        // Both texts go into one arg() call, so a "%2" inside an IR's name is not mistaken for a
        // placeholder. A row "Cab" used by "5: Clean" reads "Cab IS USED BY PRESET 5: Clean".
        services_.showDeleteOverlay(QStringLiteral("%1 IS USED BY PRESET %2").arg(list->item(row)->text(), user));
        return;
    }
    state_.queue(link::pcDeleteIR, static_cast<link::Byte>(row));
}

void IrMemory::deleteConfirmed()
{
    // Taking the slot also clears it, even when the link turns out to be gone. After a question
    // about slot 7 the first confirmation queues 7; a second one finds -1 and does nothing.
    const int row = std::exchange(deleteAsked_, -1);
    if (row < 0 || !usbLinked())
        return;
    state_.queue(link::pcDeleteIR, static_cast<link::Byte>(row));
}

void IrMemory::exportClick(QListWidget* list)
{
    if (!usbLinked() || !list)
        return;
    const int row = selectedSlot(list);
    if (row < 0)
        return;
    // The row's text travels with the slot number, so the command carries the name as the list
    // shows it.
    state_.queue(link::pcExportIR, static_cast<link::Byte>(row), 0, list->item(row)->text().toStdString());
}

void IrMemory::formatClick()
{
    // Nothing is sent yet: the overlay asks first.
    if (!usbLinked())
        return;
    if (services_.showFormatOverlay)
        services_.showFormatOverlay();
}

void IrMemory::formatConfirmedClick()
{
    // Checked again because the link may have ended while the overlay was waiting for an answer.
    if (!usbLinked())
        return;
    state_.queue(link::pcFormatIRFS);
}

void IrMemory::bindReReadArea(QWidget* area)
{
    if (!area || area->property("irrReReadArea").toBool())
        return;
    // The mark has two uses: a second call for the same widget returns early, which matters when a
    // search over both view and window finds it twice, and eventFilter knows its areas by it.
    area->setProperty("irrReReadArea", true);
    area->installEventFilter(this);
}

bool IrMemory::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->property("irrReReadArea").toBool())
        return QObject::eventFilter(watched, event);
    // The cast is made only for event types that are known to be mouse events.
    auto* mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                      ? static_cast<QMouseEvent*>(event)
                      : nullptr;
    if (!mouse || mouse->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is consumed and only remembered; the reading waits for the release.
        pressedArea_ = watched;
        return true;
    }
    // A click needs press and release on the same area. After a double click's first release this
    // is null, and the second press arrives as a different event type, so the names are requested
    // once and not twice.
    const bool wasPressed = pressedArea_ == watched;
    pressedArea_ = nullptr;
    // Dragging out before letting go cancels the click: the release still comes to the pressed
    // widget, but with a position outside its rectangle.
    if (wasPressed && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
        rereadNamesClick();
    return true;
}

// Clicks on bound areas and the pages' re-read signals all end here.
void IrMemory::rereadNamesClick()
{
    // Only the USB task reads the names; over Bluetooth LE the request would be dropped.
    if (usbLinked())
        state_.queue(link::pcGetIRNames);
}

}  // namespace irr::irtools
