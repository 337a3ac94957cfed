/*
 * Collects the rate, length and gain of a sweep and hands them to a writer that produces the WAV
 * file. The popups' item indexes are turned into numbers through kRates and kLengths only when the
 * save button is clicked. That click asks for a file, packs a TestSignalRequest and either posts
 * the writer to the worker or calls it in place; both ways end in written(), which speaks only on
 * failure. With a worker, closeRequested goes out before the write is known to have worked.
 */
#include "irtools/TestSignalPage.h"

#include "controls/PaintedIcons.h"
#include "controls/PointNumbers.h"
#include "irtools/MatcherStyle.h"
#include "signal/SignalLibrary.h"
#include "threads/SignalWorker.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace irr::irtools {

namespace {

// In the order of the frequency popup's labels, which are typed by hand in the constructor: a rate
// added or moved here needs the same change there.
constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0};
// Fills the length popup as well as answering testSignalLength(), so the two can't drift apart.
constexpr double kLengths[] = {10.0, 20.0, 30.0, 40.0, 50.0, 60.0};

bool writeWithLibrary(const TestSignalRequest& request)
{
    return signal::xTestSignalWave(toLibraryPath(request.file), request.gainDb, request.lengthSeconds, request.rate);
}

}  // namespace

double testSignalRate(int frequencyItem)
{
    // A combo box without a selection reports index -1, which lands on 44100 here instead of
    // reading before the table.
    return frequencyItem >= 0 && frequencyItem < static_cast<int>(std::size(kRates)) ? kRates[frequencyItem] : kRates[0];
}

double testSignalLength(int lengthItem)
{
    return lengthItem >= 0 && lengthItem < static_cast<int>(std::size(kLengths)) ? kLengths[lengthItem] : kLengths[0];
}

TestSignalPage::TestSignalPage(FileServices services, SignalWorker* worker, QWidget* parent)
    : QWidget(parent), services_(withDialogDefaults(std::move(services))), worker_(worker), writer_(writeWithLibrary)
{
    setObjectName(QStringLiteral("tabTestSignal"));
    setFixedSize(1280, 150);
    setStyleSheet(matcherStyleSheet());

    auto* title = new QLabel(QStringLiteral("Test Signal"), this);
    title->setObjectName(QStringLiteral("Label216"));
    title->setGeometry(40, 55, 180, 40);

    auto* frequencyCaption = new QLabel(QStringLiteral("Frequency :"), this);
    frequencyCaption->setGeometry(240, 55, 100, 40);
    frequency_ = new QComboBox(this);
    frequency_->setObjectName(QStringLiteral("cmbSwipFreq"));
    frequency_->addItems({QStringLiteral("44.1k"), QStringLiteral("48k"), QStringLiteral("88.2k"), QStringLiteral("96 k")});
    frequency_->setGeometry(340, 58, 120, 34);

    auto* lengthCaption = new QLabel(QStringLiteral("Length (s) :"), this);
    lengthCaption->setGeometry(490, 55, 100, 40);
    length_ = new QComboBox(this);
    length_->setObjectName(QStringLiteral("cmdTestSignalTime"));
    for (double seconds : kLengths)
        length_->addItem(QStringLiteral("%1 sec").arg(static_cast<int>(seconds)));
    length_->setGeometry(590, 58, 120, 34);

    auto* gainCaption = new QLabel(QStringLiteral("Gain (dB)"), this);
    gainCaption->setGeometry(740, 55, 90, 40);
    gain_ = new QSpinBox(this);
    gain_->setObjectName(QStringLiteral("nbTestSignalGain"));
    controls::usePointNumbers(*gain_);
    // The range has to come before the value: a spin box starts out at 0 to 99 and would clamp -6
    // to 0.
    gain_->setRange(-12, 0);
    gain_->setValue(-6);
    gain_->setToolTip(QStringLiteral("Test signal gain (dB)"));
    gain_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    gain_->setAlignment(Qt::AlignCenter);
    gain_->setGeometry(830, 58, 80, 34);

    auto* save = new QPushButton(QStringLiteral("Save Test Signal"), this);
    save->setObjectName(QStringLiteral("Button1"));
    save->setGeometry(950, 52, 220, 46);
    save->setCursor(Qt::PointingHandCursor);

    // The close button's container: a click beside the button re-reads the IR names.
    auto* closeHolder = new QWidget(this);
    closeHolder->setObjectName(QStringLiteral("Layout315"));
    // The 40 pixel button sits at 20, 20 in this 80 pixel square, which leaves a 20 pixel rim of
    // the holder on each side to click.
    closeHolder->setGeometry(1190, 35, 80, 80);
    auto* close = new QPushButton(closeHolder);
    close->setObjectName(QStringLiteral("Layout316"));
    close->setProperty("role", QStringLiteral("icon"));
    close->setIcon(controls::closeIcon(QColor::fromRgba(kMatcherText), 30));
    close->setIconSize(QSize(30, 30));
    close->setToolTip(QStringLiteral("Close"));
    close->setGeometry(20, 20, 40, 40);
    close->setCursor(Qt::PointingHandCursor);

    connect(save, &QPushButton::clicked, this, &TestSignalPage::saveTestSignalClick);
    connect(close, &QPushButton::clicked, this, &TestSignalPage::closeRequested);
    // Connected after the popups are filled, because the first item added moves the index from -1
    // to 0 and would raise popupChanged during construction.
    connect(frequency_, &QComboBox::currentIndexChanged, this, &TestSignalPage::popupChanged);
    connect(length_, &QComboBox::currentIndexChanged, this, &TestSignalPage::popupChanged);
}

void TestSignalPage::saveTestSignalClick()
{
    const QString chosen = services_.chooseSaveFile(this, QStringLiteral("TestSignal"),
                                                    QStringLiteral("WAV files (*.wav);;All files (*.*)"));
    if (chosen.isEmpty())
        return;  // the overlay stays open
    TestSignalRequest request;
    request.file = withWavExtension(chosen);
    request.gainDb = static_cast<double>(gain_->value());
    request.lengthSeconds = testSignalLength(length_->currentIndex());
    request.rate = testSignalRate(frequency_->currentIndex());

    if (worker_) {
        // The page may be destroyed while the write is still queued or running; the QPointer then
        // turns null and the result is dropped.
        QPointer<TestSignalPage> self(this);
        // The job holds its own copies of the writer and the request, so it touches no member of
        // the page and a later setWriter() doesn't affect it.
        worker_->post<bool>([writer = writer_, request] { return writer(request); },
                            [self, file = request.file](bool ok) {
                                if (self)
                                    self->written(file, ok);
                            });
    } else {
        written(request.file, writer_(request));
    }
    // A cancelled file dialog has returned before this, so the overlay closes only once a save was
    // posted or carried out.
    emit closeRequested();
}

void TestSignalPage::written(const QString& file, bool ok)
{
    // A file that was not written is said so; silence would read as success.
    if (!ok)
        services_.showMessage(this, QStringLiteral("The test signal could not be written to %1.")
                                        .arg(QDir::toNativeSeparators(file)));
}

}  // namespace irr::irtools
