/*
 * Loads WAV files into two spectra, matches or convolves them and exports the result. Work on the
 * spectra is posted to worker_ as jobs that take copies of the controls' values; the callback
 * passed with each job then updates the controls and the chart. Checks such as "are both loaded"
 * run inside jobs too, so that they count the work queued before them. The UIUpdating flag in the
 * shared link state makes most handlers return early, and GuardScope sets it while controls are
 * rewritten. A chart refresh must therefore come after such a scope has ended.
 */
#include "irtools/ToneMatcherPage.h"

#include "controls/PaintedIcons.h"
#include "irtools/MatcherStyle.h"
#include "irtools/TestSignalPage.h"
#include "signal/SignalLibrary.h"
#include "threads/SignalWorker.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace irr::irtools {

namespace {

const QString kOpenFilter = QStringLiteral("IR WAVs (*.wav);;All files (*.*)");
const QString kSaveFilter = QStringLiteral("WAV files (*.wav);;All files (*.*)");

QLabel* caption(QWidget* parent, const QString& text, const QRect& where)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("caption"));
    label->setGeometry(where);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The items go in before the box is returned, so the caller's later connect() doesn't hear the
// index move from -1 to 0. The handlers here start loads and processing, which must not happen
// while the page is being built.
QComboBox* popup(QWidget* parent, const char* name, const QStringList& items, const QRect& where)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setGeometry(where);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

// Sets UIUpdating for a scope and puts back what it was, so that the change
// events raised while controls are rewritten are ignored.
class GuardScope {
public:
    // The exchange sets the flag and fetches its old value in one step. A scope opened while the
    // flag is already set puts back true, so an inner scope can't end an outer one early.
    explicit GuardScope(link::LinkState& state)
        : state_(state), before_(state.UIUpdating.exchange(true, std::memory_order_acq_rel))
    {
    }
    ~GuardScope() { state_.UIUpdating.store(before_, std::memory_order_release); }
    // A copy would restore the flag a second time, possibly after another scope had set it.
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    // Held by reference, so the link state has to outlive the scope.
    link::LinkState& state_;
    bool before_;
};

}  // namespace

QStringList blockSizeItems()
{
    // Item 0 is "Auto" and item n stands for 512 * 2^n: item 1 is 1024 and item 12 is 2097152, 13
    // items in all. reload() passes the item's index to the library, not the size, so the order
    // matters.
    QStringList items{QStringLiteral("Auto")};
    for (int size = 1024; size <= 2097152; size *= 2)
        items << QString::number(size);
    return items;
}

QStringList scenarioItems()
{
    // The position is the scenario number that the switch in processClick() acts on: 0 and 1
    // match, 2 and 3 convolve. Reordering the texts needs the same change there.
    return {QStringLiteral("MATCH Spectrum I to II"), QStringLiteral("MATCH Spectrum II to I"),
            QStringLiteral("CONVOLVE Spectrum I with II"), QStringLiteral("CONVOLVE Spectrum II with I")};
}

ToneMatcherPage::ToneMatcherPage(std::shared_ptr<link::LinkState> state, FileServices services, QWidget* parent,
                                 std::shared_ptr<const SpectrumSource> spectra)
    : QWidget(parent),
      state_(std::move(state)),
      services_(withDialogDefaults(std::move(services))),
      worker_(std::make_unique<SignalWorker>())
{
    setObjectName(QStringLiteral("tabMatcher"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(matcherStyleSheet());

    // The chart is made before the header, because buildHeader() asks it which series are active.
    chart_ = new SpectrumChart(std::move(spectra), this);
    chart_->setGeometry(10, kHeaderHeight, 1260, 506);
    // This lets channelChange() call refresh() without a check of its own.
    chart_->setGuard([this] { return uiUpdating(); });

    buildHeader();
    // Set before buildRow(), which picks the load, clear and block size handlers by this number.
    rowI_.spectrum = kSpectrumI;
    rowII_.spectrum = kSpectrumII;
    buildRow(rowI_, 546, "SPECTRUM I", "Label214", "edSpec1", "EditButton4", "ClearEditButton2", "cmbSpec1Chn",
             "cmbSpec1BlockSize");
    buildRow(rowII_, 632, "SPECTRUM II", "Label210", "edSpec2", "EditButton3", "ClearEditButton1", "cmbSpec2Chn",
             "cmbSpec2BlockSize");
    buildColumn();
    buildExportMenu();

    // Possible only now: the toggles come from buildHeader() and the channel boxes from
    // buildRow().
    chart_->setToggles({toggles_[0], toggles_[1], toggles_[2]});
    chart_->setChannelBoxes(rowI_.channels, rowII_.channels);

    // The overlay uses this page's worker, so its writes are posted to the same place as the
    // loads, processing and exports.
    testSignal_ = new TestSignalPage(services_, worker_.get(), this);
    testSignal_->hide();
    connect(testSignal_, &TestSignalPage::popupChanged, this, &ToneMatcherPage::channelChange);

    // busy_ is created in buildColumn(), so this connection has to follow it.
    connect(worker_.get(), &SignalWorker::busyChanged, busy_, &QLabel::setVisible);
}

// Defaulted here, where SignalWorker.h is included, because destroying the unique_ptr in worker_
// needs the complete type.
ToneMatcherPage::~ToneMatcherPage() = default;

void ToneMatcherPage::buildHeader()
{
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("MatcherHeader"));
    header->setGeometry(0, 0, 1280, kHeaderHeight);

    auto* title = new QLabel(QStringLiteral("TONE MATCHER"), header);
    title->setObjectName(QStringLiteral("Label207"));
    title->setGeometry(16, 0, 300, kHeaderHeight);

    // Both arrays are in series order. The index i is a series number of the chart, not a spectrum
    // number: series 2, "P", shows spectrum 4.
    const char* names[SpectrumChart::kSeriesCount] = {"btnSpec1", "btnSpec2", "btnSpecM"};
    const char* texts[SpectrumChart::kSeriesCount] = {"I", "II", "P"};
    for (int i = 0; i < SpectrumChart::kSeriesCount; ++i) {
        auto* toggle = new QPushButton(QString::fromLatin1(texts[i]), header);
        toggle->setObjectName(QString::fromLatin1(names[i]));
        toggle->setProperty("role", QStringLiteral("toggle"));
        toggle->setCheckable(true);
        toggle->setChecked(chart_->isActive(i));
        // A step of 44 with a width of 38 leaves gaps of 6 pixels: the toggles start at 580, 624
        // and 668.
        toggle->setGeometry(580 + i * 44, 4, 38, 24);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setFocusPolicy(Qt::NoFocus);
        toggles_[i] = toggle;
    }
    connect(toggles_[0], &QPushButton::clicked, this, &ToneMatcherPage::toggleSpectrum1Click);
    connect(toggles_[1], &QPushButton::clicked, this, &ToneMatcherPage::toggleSpectrum2Click);
    connect(toggles_[2], &QPushButton::clicked, this, &ToneMatcherPage::btnSpecMClick);

    screenshot_ = new QPushButton(header);
    screenshot_->setObjectName(QStringLiteral("Layout311"));
    screenshot_->setProperty("role", QStringLiteral("icon"));
    // Counted from the right edge: an 8 pixel margin, the 38 pixel close button, a 4 pixel gap,
    // then this button. It starts at 1192 and the close button at 1234.
    screenshot_->setGeometry(1280 - 8 - 38 - 4 - 38, 0, 38, 32);
    screenshot_->setIcon(controls::cameraIcon(QColor::fromRgba(kMatcherText), 28));
    screenshot_->setIconSize(QSize(28, 28));
    screenshot_->setToolTip(QStringLiteral("Screenshot"));
    screenshot_->setCursor(Qt::PointingHandCursor);
    screenshot_->setFocusPolicy(Qt::NoFocus);

    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("Layout309"));
    close->setProperty("role", QStringLiteral("icon"));
    close->setGeometry(1280 - 8 - 38, 0, 38, 32);
    close->setIcon(controls::closeIcon(QColor::fromRgba(kMatcherText), 26));
    close->setIconSize(QSize(26, 26));
    close->setToolTip(QStringLiteral("Back to the editor"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &ToneMatcherPage::leaveRequested);
}

void ToneMatcherPage::buildRow(Row& row, int top, const char* captionText, const char* captionName,
                               const char* fieldName, const char* openName, const char* clearName,
                               const char* channelName, const char* blockName)
{
    auto* title = new QLabel(QString::fromLatin1(captionText), this);
    title->setObjectName(QString::fromLatin1(captionName));
    title->setGeometry(24, top, 140, 34);

    row.field = new QLineEdit(this);
    row.field->setObjectName(QString::fromLatin1(fieldName));
    // The text changes only through code, which is why reload() can take the file's path straight
    // from the field.
    row.field->setReadOnly(true);
    row.field->setPlaceholderText(QStringLiteral("Select file"));
    row.field->setGeometry(170, top, 760, 34);

    // Both buttons are children of the field and lie over its right end. In the 760 pixel width
    // this one covers 690 to 728 and the clear button 728 to 758, so a change of the field's width
    // has to be carried over to both.
    auto* open = new QToolButton(row.field);
    open->setObjectName(QString::fromLatin1(openName));
    open->setText(QStringLiteral(". . ."));
    open->setToolTip(QStringLiteral("Open a WAV file"));
    open->setGeometry(760 - 70, 2, 38, 30);
    open->setCursor(Qt::PointingHandCursor);
    auto* clear = new QToolButton(row.field);
    clear->setObjectName(QString::fromLatin1(clearName));
    clear->setIcon(controls::closeIcon(QColor::fromRgba(kMatcherMuted), 18));
    clear->setToolTip(QStringLiteral("Clear"));
    clear->setGeometry(760 - 32, 2, 30, 30);
    clear->setCursor(Qt::PointingHandCursor);

    caption(this, QStringLiteral("Channel :"), QRect(170, top + 42, 80, 30));
    // These items stand only until the first load; loaded() replaces them with "Auto" and one
    // number per channel.
    row.channels = popup(this, channelName, {QStringLiteral("Auto"), QStringLiteral("Left"), QStringLiteral("Right")},
                         QRect(256, top + 42, 120, 30));
    caption(this, QStringLiteral("Block Size :"), QRect(396, top + 42, 100, 30));
    row.blockSize = popup(this, blockName, blockSizeItems(), QRect(502, top + 42, 140, 30));

    // The row's spectrum number decides which handlers its buttons and block size box get; both
    // rows share the channel handler, since a refresh reads both boxes.
    const bool first = row.spectrum == kSpectrumI;
    connect(open, &QToolButton::clicked, this,
            first ? &ToneMatcherPage::loadSpectrum1Click : &ToneMatcherPage::loadSpectrum2Click);
    connect(clear, &QToolButton::clicked, this,
            first ? &ToneMatcherPage::clearSpectrum1Click : &ToneMatcherPage::clearSpectrum2Click);
    connect(row.blockSize, &QComboBox::currentIndexChanged, this,
            first ? &ToneMatcherPage::blockSize1Change : &ToneMatcherPage::blockSize2Change);
    connect(row.channels, &QComboBox::currentIndexChanged, this, &ToneMatcherPage::channelChange);
}

void ToneMatcherPage::buildColumn()
{
    scenario_ = popup(this, "cmbMatchScenario", scenarioItems(), QRect(966, 546, 294, 34));
    // Choosing another scenario processes at once, just as a click on PROCESS does.
    connect(scenario_, &QComboBox::currentIndexChanged, this, &ToneMatcherPage::processClick);

    auto* process = new QPushButton(QStringLiteral("PROCESS"), this);
    process->setObjectName(QStringLiteral("Button16"));
    process->setGeometry(966, 590, 142, 42);
    connect(process, &QPushButton::clicked, this, &ToneMatcherPage::processClick);

    export_ = new QPushButton(QStringLiteral("EXPORT"), this);
    export_->setObjectName(QStringLiteral("btnExportMatcher"));
    export_->setGeometry(1118, 590, 142, 42);
    connect(export_, &QPushButton::clicked, this, &ToneMatcherPage::btnExportMatcherClick);

    auto* testSignal = new QPushButton(QStringLiteral("TEST SIGNAL"), this);
    testSignal->setObjectName(QStringLiteral("Button17"));
    testSignal->setGeometry(966, 642, 294, 42);
    connect(testSignal, &QPushButton::clicked, this, &ToneMatcherPage::testSignalRequested);

    for (QPushButton* button : {process, export_, testSignal}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
    }

    busy_ = new QLabel(QStringLiteral("Working ..."), this);
    busy_->setObjectName(QStringLiteral("lbMatcherBusy"));
    busy_->setGeometry(966, 690, 294, 24);
    busy_->setAlignment(Qt::AlignCenter);
    // Hidden until the worker's busyChanged signal shows it.
    busy_->hide();
}

void ToneMatcherPage::buildExportMenu()
{
    exportMenu_ = new QMenu(this);
    exportMenu_->setObjectName(QStringLiteral("pmenExportMath"));
    // A popup window of its own on the screen. Drawn into the scaled view, as
    // child popups of the view's widgets are, it would be cut off at the
    // window's edge: EXPORT sits at the window's bottom right.
    exportMenu_->setWindowFlag(Qt::BypassGraphicsProxyWidget);
    auto item = [this](const char* name, const QString& text, void (ToneMatcherPage::*handler)()) {
        QAction* action = exportMenu_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        // triggered() carries a checked flag; the handlers take no argument, so Qt drops it.
        connect(action, &QAction::triggered, this, handler);
    };
    auto separator = [this](const char* name) { exportMenu_->addSeparator()->setObjectName(QString::fromLatin1(name)); };
    item("MenuItem23", QStringLiteral("32 bit Mono - Normalized to 0dB"), &ToneMatcherPage::export32Bit0dBClick);
    item("MenuItem1", QStringLiteral("32 bit Mono - Normalized to matched level"), &ToneMatcherPage::export32BitMatchedClick);
    separator("MenuItem25");
    item("MenuItem24", QStringLiteral("24 bit Mono - Normalized to 0dB"), &ToneMatcherPage::export24Bit0dBClick);
    separator("MenuItem30");
    item("MenuItem31", QStringLiteral("Export Multirate Pack"), &ToneMatcherPage::exportMultirateClick);
}

bool ToneMatcherPage::uiUpdating() const
{
    // The acquire pairs with the release in GuardScope's destructor: whoever sees the flag cleared
    // also sees what was written before that.
    return state_->UIUpdating.load(std::memory_order_acquire);
}

bool ToneMatcherPage::busy() const
{
    return worker_->busy();
}

bool ToneMatcherPage::btnToneMatcherClick()
{
    // False tells the caller that nothing was done because controls are being rewritten; true
    // means the axes were reset.
    if (uiUpdating())
        return false;
    chart_->resetAxes();  // the chart itself is not refreshed
    return true;
}

// ---- Loading ---------------------------------------------------------------

void ToneMatcherPage::loadSpectrum1Click()
{
    loadInto(rowI_);
}

void ToneMatcherPage::loadSpectrum2Click()
{
    loadInto(rowII_);
}

void ToneMatcherPage::loadInto(Row& row)
{
    if (uiUpdating())
        return;
    // Cancelling the dialog leaves the field and the loaded spectrum as they were.
    const QString chosen = services_.chooseOpenFile(this, kOpenFilter);
    if (chosen.isEmpty())
        return;
    // The field is set first because reload() reads the path from it. A name typed in for a file
    // that doesn't exist stays visible, but no load is posted.
    row.field->setText(chosen);
    if (QFileInfo::exists(chosen))
        reload(row);
}

void ToneMatcherPage::reload(Row& row)
{
    // The widgets are read here, on the posting side, because the job runs off the main thread and
    // must not touch them. A later change of the block size box doesn't alter a load already
    // queued.
    const QString file = row.field->text();
    const int spectrum = row.spectrum;
    const int blockSize = row.blockSize->currentIndex();
    // Points at rowI_ or rowII_, which are members of the page, so it stays valid for as long as
    // the page does.
    Row* target = &row;
    worker_->post<int>(
        [file, spectrum, blockSize, stop = worker_->stopToken()] {
            return signal::xLoadWave2Spectrum(toLibraryPath(file), spectrum, blockSize, stop);
        },
        [this, target, file](int channels) { loaded(*target, file, channels); });
}

void ToneMatcherPage::loaded(Row& row, const QString& file, int channels)
{
    {
        // Clearing and refilling the box raises index changes that would each refresh the chart.
        // The inner block ends the guard before refresh() below, which would do nothing while the
        // flag is set.
        GuardScope guard(*state_);
        row.channels->clear();
        row.channels->addItem(QStringLiteral("Auto"));
        // A two-channel file gives "Auto", "1" and "2". A count of 0 or less, as for an unreadable
        // file, leaves only "Auto".
        for (int c = 1; c <= channels; ++c)
            row.channels->addItem(QString::number(c));
        row.channels->setCurrentIndex(0);
    }
    // An unreadable file empties its spectrum; say why the curve is gone.
    if (channels <= 0)
        services_.showMessage(this, QStringLiteral("%1 could not be read as a WAV file.")
                                        .arg(QDir::toNativeSeparators(file)));
    // A new file may cover other frequencies: start from the whole axis.
    chart_->resetFrequencyAxis();
    // Runs after a failed load too, so that the emptied spectrum also leaves the chart's own copy.
    chart_->refresh();
}

void ToneMatcherPage::blockSize1Change()
{
    if (uiUpdating())
        return;
    // The block size takes part in reading the file, so the file is loaded again. With an empty
    // field there is nothing to read.
    if (!rowI_.field->text().isEmpty())
        reload(rowI_);
}

void ToneMatcherPage::blockSize2Change()
{
    if (uiUpdating())
        return;
    // An empty field, or a file that has gone since it was loaded, posts nothing, and the spectrum
    // already loaded stays.
    if (QFileInfo::exists(rowII_.field->text()))
        reload(rowII_);
}

void ToneMatcherPage::channelChange()
{
    chart_->refresh();  // does nothing while UIUpdating is set
}

// ---- Clearing ----------------------------------------------------------------

void ToneMatcherPage::clearSpectrum1Click()
{
    clearSpectrum(rowI_);
}

void ToneMatcherPage::clearSpectrum2Click()
{
    clearSpectrum(rowII_);
}

void ToneMatcherPage::clearSpectrum(Row& row)
{
    // A plain copy for the job, which then needs neither the row nor the page.
    const int spectrum = row.spectrum;
    // Queued behind any load still running, so the last word is the player's.
    worker_->post<bool>(
        [spectrum] {
            // Length 0 is what processClick() and exportResult() take as "nothing there".
            signal::xSetSpectrumsLength(spectrum, 0);
            signal::xSetSpectrumsLength(kSpectrumResult, 0);  // the result goes with either spectrum
            return true;
        },
        [this](bool) { chart_->refresh(); });
    // Emptied at once, while the curve stays until the queued job is done. With the field empty, a
    // change of block size doesn't load the file again.
    row.field->clear();
}

// ---- PROCESS -------------------------------------------------------------------

void ToneMatcherPage::processClick()
{
    if (uiUpdating())
        return;
    // Read now, so that a queued job keeps the scenario that was chosen when it was posted.
    const int scenario = scenario_->currentIndex();
    worker_->post<bool>(
        [scenario] {
            // Tested inside the job and not at the click, so that loads queued before it have
            // finished and count.
            if (signal::xGetSpectrumsLength(kSpectrumI) == 0 || signal::xGetSpectrumsLength(kSpectrumII) == 0)
                return false;
            switch (scenario) {
            case 0: signal::xMatching(0); break;
            case 1: signal::xMatching(1); break;
            case 2: signal::xConvolve(0); break;
            case 3: signal::xConvolve(1); break;
            // An index outside 0 to 3, such as -1 for no selection, computes nothing, yet the job
            // still returns true because both spectra are loaded.
            default: break;
            }
            return true;
        },
        [this](bool bothLoaded) {
            // The message doesn't end the callback: the toggles are pressed and the chart is
            // refreshed in either case.
            if (!bothLoaded)
                services_.showMessage(this, QStringLiteral("Please load data to both Spectrums!"));
            {
                // Closed again before refresh() below, which the flag would turn into a no-op.
                GuardScope guard(*state_);
                for (int i = 0; i < SpectrumChart::kSeriesCount; ++i) {
                    // setChecked() doesn't emit clicked, so flipSeries() isn't run and the chart
                    // has to be told separately on the next line.
                    toggles_[i]->setChecked(true);
                    chart_->setActive(i, true);
                }
            }
            chart_->refresh();
        });
}

// ---- Series toggles ----------------------------------------------------------------

void ToneMatcherPage::toggleSpectrum1Click()
{
    flipSeries(0);
}

void ToneMatcherPage::toggleSpectrum2Click()
{
    flipSeries(1);
}

void ToneMatcherPage::btnSpecMClick()
{
    // Series 2 is the result, which the library keeps as spectrum 4.
    flipSeries(2);
}

void ToneMatcherPage::flipSeries(int series)
{
    if (uiUpdating())
        return;
    // The chart keeps its points while a series is hidden, so a flip needs no new copy from the
    // library. Only the dB axis is fitted again, because it follows the shown series.
    chart_->flipActive(series);
    chart_->fitAxis();
}

// ---- Export ----------------------------------------------------------------------------

void ToneMatcherPage::btnExportMatcherClick()
{
    // Opens 30 pixels in from the button's left edge and 5 pixels above its bottom, so the menu
    // overlaps the button. popup() returns at once; the choice arrives through the actions'
    // triggered signals.
    exportMenu_->popup(export_->mapToGlobal(QPoint(30, export_->height() - 5)));
}

void ToneMatcherPage::export32Bit0dBClick()
{
    exportResult(Export::Wave32Normalised);
}

void ToneMatcherPage::export32BitMatchedClick()
{
    // Differs from the 0 dB export only in the last argument that save() passes to the library,
    // false instead of true.
    exportResult(Export::Wave32Matched);
}

void ToneMatcherPage::export24Bit0dBClick()
{
    exportResult(Export::Wave24Normalised);
}

void ToneMatcherPage::exportMultirateClick()
{
    exportResult(Export::Pack);
}

void ToneMatcherPage::exportResult(Export kind)
{
    // Asked behind any PROCESS still running, so its result counts.
    worker_->post<int>([] { return signal::xGetSpectrumsLength(kSpectrumResult); },
                       [this, kind](int points) {
                           // No points means that nothing has been processed yet or that clearing
                           // a spectrum took the result away. The check comes before the file
                           // dialog, so nobody picks a name for nothing.
                           if (points == 0) {
                               services_.showMessage(this, QStringLiteral("Nothing to save..."));
                               return;
                           }
                           const QString chosen = services_.chooseSaveFile(this, QStringLiteral("Match"), kSaveFilter);
                           if (chosen.isEmpty())
                               return;
                           // Posts a second job for the write itself, since this callback only had
                           // to find out whether there is a result and where it should go.
                           save(kind, withWavExtension(chosen));
                       });
}

QString exportFailureText(const QString& file, const std::vector<signal::KeptAside>& keptAside)
{
    QString text = QStringLiteral("The matched IR could not be written to %1.").arg(QDir::toNativeSeparators(file));
    // The list is filled only by a pack export, so for a single file the message ends here.
    if (keptAside.empty())
        return text;
    // The write moved the player's earlier files aside and could not put them
    // back: they are whole, but under names the player would never look for.
    QStringList kept;
    for (const signal::KeptAside& k : keptAside) {
        // The old name is given without its folder, the new one with its full path. Passing both
        // to one arg() call fills %1 and %2 in a single pass, so a "%2" inside a file name is left
        // alone.
        kept << QStringLiteral("%1 is now %2")
                    .arg(QString::fromStdU16String(k.target.filename().u16string()),
                         QDir::toNativeSeparators(QString::fromStdU16String(k.keptAt.u16string())));
    }
    // arg() binds tighter than the plus, so it works on this literal alone; a "%1" in the path
    // already placed in the first sentence isn't replaced.
    return text + QStringLiteral(" Your earlier files there could not be put back, but they are whole under "
                                 "hidden names; rename them back to keep them: %1.")
                      .arg(kept.join(QStringLiteral("; ")));
}

void ToneMatcherPage::save(Export kind, const QString& file)
{
    struct Outcome {
        // Starts as false, so an export kind without a case in the switch below would be reported
        // as a failure and not pass as saved.
        bool ok = false;
        std::vector<signal::KeptAside> keptAside;
    };
    worker_->post<Outcome>(
        [kind, path = toLibraryPath(file)] {
            Outcome outcome;
            switch (kind) {
            // The three single-file kinds share the call and differ in the bit depth, 32 or 24,
            // and in the final flag, which is true for the two "Normalized to 0dB" entries.
            case Export::Wave32Normalised: outcome.ok = signal::xSaveMatchingWave(path, 8192, 32, true); break;
            case Export::Wave32Matched: outcome.ok = signal::xSaveMatchingWave(path, 8192, 32, false); break;
            case Export::Wave24Normalised: outcome.ok = signal::xSaveMatchingWave(path, 8192, 24, true); break;
            // The only call that gets the list of files kept aside; the others leave it empty.
            case Export::Pack: outcome.ok = signal::xSaveMatchingWavePack(path, &outcome.keptAside); break;
            }
            // Returned by value, so the callback owns the result and shares nothing with the job.
            return outcome;
        },
        [this, file](Outcome outcome) {
            // A failed write is said so; nothing else is reported.
            if (!outcome.ok)
                services_.showMessage(this, exportFailureText(file, outcome.keptAside));
        });
}

}  // namespace irr::irtools
