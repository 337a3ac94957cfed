// The tone matcher page over the real signal library, with recordings made in
// the test: loading, channels, block sizes, clearing, PROCESS, the series
// toggles and the export, driven through the controls by their names.
#include "IrtoolsTestSupport.h"
#include "signal/SignalTestSupport.h"

#include "irtools/SpectrumChart.h"
#include "irtools/TestSignalPage.h"
#include "irtools/ToneMatcherPage.h"
#include "signal/SignalLibrary.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace irr::irtools {
namespace {

namespace st = signal::test;
using testing::FakeFiles;
using testing::pumpUntil;

// Drives the tone matcher page through its widgets' object names and checks the chart, the fields,
// the messages and the library's spectra. PageRig makes the recordings, answers the dialogs and
// owns the page; its load, process and exportAs operate a control and then wait until the page is
// idle. The library keeps the spectra outside the page, at 0 and 1 for the recordings and 4 for
// the result, while the chart draws them as series 0, 1 and 2. An export needs both recordings
// loaded and processed first.
QString qpath(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}

// Recordings shared by the tests: a stereo take whose right channel is 20 dB
// below its left, a mono take through an EQ, and bytes that are no WAV.
class Recordings {
public:
    Recordings()
    {
        // Half a second at 48000 Hz.
        const std::size_t frames = 24000;
        std::vector<double> left = st::noise(frames, 7);
        // Both channels carry the same noise and differ only in scale: 0.5 / 0.05 = 10, which is
        // 20 dB at every frequency. Independent noise would make the difference vary from point to
        // point.
        std::vector<double> right = left;
        for (double& v : left)
            v *= 0.5;
        for (double& v : right)
            v *= 0.05;
        st::writeSound(stereo(), {left, right}, 48000, st::wavLayout("float"));
        st::writeMono(mono(), st::testEq(48000).filter(st::noise(frames, 11)), 48000);
        // A WAV file begins with the letters RIFF; 4000 equal bytes hold no such header, so the
        // reader has to refuse them.
        st::writeBytes(garbage(), std::vector<std::uint8_t>(4000, 0x5A));
    }
    std::filesystem::path stereo() const { return dir_ / "stereo take.wav"; }
    std::filesystem::path mono() const { return dir_ / "mono.wav"; }
    std::filesystem::path garbage() const { return dir_ / "garbage.wav"; }
    const st::TempDir& dir() const { return dir_; }

private:
    st::TempDir dir_;
};

// The page is declared last and therefore destroyed first, while the recordings, the fakes and the
// link state it uses are still there. It is held by pointer so that a test can end it early.
struct PageRig {
    Recordings files;
    FakeFiles fakes;
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    std::unique_ptr<ToneMatcherPage> page;

    PageRig()
    {
        signal::xInitMatcher();  // the library's spectra outlive a test
        // The page's handlers ignore input while this flag is set, so with it on the clicks in
        // these tests would do nothing.
        state->UIUpdating.store(false);
        page = std::make_unique<ToneMatcherPage>(state, fakes.services());
        page->resize(1280, 720);
    }
    template <class T = QWidget>
    T* find(const char* name) const
    {
        // As a non-fatal check this only records a missing widget; the caller still receives null.
        auto* widget = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QAction* action(const char* name) const { return find<QMenu>("pmenExportMath")->findChild<QAction*>(name); }
    // The ASSERT leaves only this helper. After a timeout the test is marked failed but its next
    // lines still run.
    void settle() { ASSERT_TRUE(pumpUntil([&] { return !page->busy(); })); }
    void load(const char* openButton, const std::filesystem::path& file)
    {
        fakes.openAnswers.push_back(qpath(file));
        find<QToolButton>(openButton)->click();
        settle();
    }
    void loadBoth()
    {
        load("EditButton4", files.stereo());
        load("EditButton3", files.mono());
    }
    void process()
    {
        find<QPushButton>("Button16")->click();
        settle();
    }
    // An empty path becomes an empty answer, which plays a cancelled save.
    void exportAs(const char* item, const std::filesystem::path& answer)
    {
        fakes.saveAnswer = qpath(answer);
        action(item)->trigger();
        settle();
    }
    QStringList items(const char* box) const
    {
        QStringList texts;
        auto* combo = find<QComboBox>(box);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    // Counts the points drawn in the chart, which can differ from the library's spectrum length
    // until the chart is redrawn.
    int points(int series) const { return page->chart()->series(series)->count(); }
    bool pressed(const char* toggle) const { return find<QPushButton>(toggle)->isChecked(); }
};

TEST(ToneMatcherPage, ShowsItsTexts)
{
    PageRig rig;
    const std::pair<const char*, const char*> labels[] = {
        {"Label207", "TONE MATCHER"}, {"Label214", "SPECTRUM I"}, {"Label210", "SPECTRUM II"}};
    for (const auto& [name, text] : labels)
        EXPECT_EQ(rig.find<QLabel>(name)->text(), text);
    const std::pair<const char*, const char*> buttons[] = {{"btnSpec1", "I"},          {"btnSpec2", "II"},
                                                           {"btnSpecM", "P"},          {"Button16", "PROCESS"},
                                                           {"btnExportMatcher", "EXPORT"}, {"Button17", "TEST SIGNAL"}};
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(rig.find<QPushButton>(name)->text(), text);
    for (const char* field : {"edSpec1", "edSpec2"}) {
        EXPECT_TRUE(rig.find<QLineEdit>(field)->isReadOnly());
        EXPECT_EQ(rig.find<QLineEdit>(field)->placeholderText(), "Select file");
    }
    EXPECT_EQ(rig.find<QToolButton>("EditButton4")->text(), ". . .");
    EXPECT_EQ(rig.find<QToolButton>("EditButton3")->text(), ". . .");
    EXPECT_NE(rig.find<QToolButton>("ClearEditButton2"), nullptr);
    EXPECT_NE(rig.find<QToolButton>("ClearEditButton1"), nullptr);
    EXPECT_EQ(rig.find<QPushButton>("Layout311")->size(), QSize(38, 32));
    EXPECT_NE(rig.find<QPushButton>("Layout309"), nullptr);
    EXPECT_EQ(rig.find<SpectrumChart>("Chart1")->size(), QSize(1260, 506));

    // These are the entries before any file is loaded; a load replaces them with "Auto" and the
    // channel numbers.
    EXPECT_EQ(rig.items("cmbSpec1Chn"), QStringList({"Auto", "Left", "Right"}));
    // From index 1 on, item i stands for 2^(9 + i) samples: index 1 is 1024, index 3 is 4096 and
    // index 12 is 2097152. The block size tests choose by these indexes.
    const QStringList sizes{"Auto",   "1024",   "2048",   "4096",    "8192",    "16384",  "32768",
                            "65536",  "131072", "262144", "524288", "1048576", "2097152"};
    EXPECT_EQ(rig.items("cmbSpec1BlockSize"), sizes);
    EXPECT_EQ(rig.items("cmbSpec2BlockSize"), sizes);
    EXPECT_EQ(rig.items("cmbMatchScenario"),
              QStringList({"MATCH Spectrum I to II", "MATCH Spectrum II to I", "CONVOLVE Spectrum I with II",
                           "CONVOLVE Spectrum II with I"}));

    // Separators are written as "-" so that their places are compared along with the texts.
    QStringList menu;
    for (QAction* a : rig.find<QMenu>("pmenExportMath")->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, QStringList({"32 bit Mono - Normalized to 0dB", "32 bit Mono - Normalized to matched level", "-",
                                 "24 bit Mono - Normalized to 0dB", "-", "Export Multirate Pack"}));
    EXPECT_TRUE(rig.pressed("btnSpec1"));
    EXPECT_TRUE(rig.pressed("btnSpec2"));
    EXPECT_FALSE(rig.pressed("btnSpecM"));
}

TEST(ToneMatcherPage, AStereoLoadGivesChannelsAutoOneTwoAndDrawsSpectrumI)
{
    PageRig rig;
    // The toggle starts pressed, so this click releases it. Only then does the pressed state
    // checked below show that the load switched the series on.
    rig.find<QPushButton>("btnSpec1")->click();  // hidden before the load
    rig.load("EditButton4", rig.files.stereo());
    EXPECT_TRUE(rig.fakes.lastOpenFilter.startsWith("IR WAVs (*.wav)"));
    EXPECT_EQ(rig.find<QLineEdit>("edSpec1")->text(), qpath(rig.files.stereo()));
    EXPECT_EQ(rig.items("cmbSpec1Chn"), QStringList({"Auto", "1", "2"}));
    EXPECT_EQ(rig.find<QComboBox>("cmbSpec1Chn")->currentIndex(), 0);
    EXPECT_GT(rig.points(0), 100);
    // Series 1 belongs to Spectrum II, which has no file yet.
    EXPECT_EQ(rig.points(1), 0);
    EXPECT_TRUE(rig.pressed("btnSpec1"));
    EXPECT_TRUE(rig.page->chart()->isActive(0));
    // dB over a log frequency axis: no point at 0 Hz.
    for (const QPointF& p : rig.page->chart()->series(0)->points())
        ASSERT_GT(p.x(), 0.0);
    EXPECT_TRUE(rig.fakes.messages.isEmpty());
}

TEST(ToneMatcherPage, ChannelTwoShowsTheQuieterRightChannel)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    // Taken as a copy, so the channel change below cannot alter the values it is compared with.
    const std::vector<double> left = rig.page->chart()->levels(0);
    // After the load the items are Auto, 1 and 2, so index 2 is the second channel. The levels are
    // read without waiting, so the switch has to be complete when setCurrentIndex returns.
    rig.find<QComboBox>("cmbSpec1Chn")->setCurrentIndex(2);
    const std::vector<double> right = rig.page->chart()->levels(0);
    ASSERT_EQ(left.size(), right.size());
    const std::size_t mid = left.size() / 2;
    // The scales 0.5 and 0.05 differ by a factor of 10, and 20 * log10(10) = 20 dB. One point in
    // the middle is enough because the noise is the same in both channels.
    EXPECT_NEAR(left[mid] - right[mid], 20.0, 0.5);
    rig.find<QComboBox>("cmbSpec1Chn")->setCurrentIndex(1);
    // The first levels were taken with Auto selected, so for this take Auto and channel 1 must
    // give exactly the same curve.
    EXPECT_EQ(rig.page->chart()->levels(0), left);
}

TEST(ToneMatcherPage, TheClickReturnsBeforeTheRecordingIsRead)
{
    PageRig rig;
    // The steps of load() without its wait, so that the state between click and completion can be
    // seen.
    rig.fakes.openAnswers.push_back(qpath(rig.files.stereo()));
    rig.find<QToolButton>("EditButton4")->click();
    EXPECT_TRUE(rig.page->busy());
    EXPECT_FALSE(rig.find<QLabel>("lbMatcherBusy")->isHidden());  // the player sees it is working
    // The channel list and the curve change only once the read has finished; until then they show
    // the state before the click.
    EXPECT_EQ(rig.items("cmbSpec1Chn"), QStringList({"Auto", "Left", "Right"}));
    EXPECT_EQ(rig.points(0), 0);
    rig.settle();
    EXPECT_GT(rig.points(0), 0);
    EXPECT_TRUE(rig.find<QLabel>("lbMatcherBusy")->isHidden());
}

TEST(ToneMatcherPage, AFileThatIsNoWavIsReportedAndLeavesAnEmptyCurve)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    // The curve has to hold points first, otherwise finding it empty after the bad file would
    // prove nothing.
    ASSERT_GT(rig.points(0), 0);
    rig.load("EditButton4", rig.files.garbage());
    ASSERT_EQ(rig.fakes.messages.size(), 1);
    EXPECT_TRUE(rig.fakes.messages[0].contains("garbage.wav")) << rig.fakes.messages[0].toStdString();
    EXPECT_EQ(rig.points(0), 0);
    EXPECT_EQ(signal::xGetSpectrumsLength(0), 0);
    // With no readable file there are no channel numbers to offer, so only Auto remains.
    EXPECT_EQ(rig.items("cmbSpec1Chn"), QStringList({"Auto"}));
}

void turnWheel(QWidget* viewport, QPoint at, int notches)
{
    // Qt counts wheel turns in eighths of a degree, and a usual notch is 15 degrees, hence 120. A
    // positive count turns the wheel away from the user, which zooms in here.
    QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the zoom has been started when the caller
    // goes on.
    QCoreApplication::sendEvent(viewport, &wheel);
}

// Until the axes have arrived where the last zoom sends them.
void waitForZoom(const SpectrumChart& chart)
{
    QElapsedTimer timer;
    timer.start();
    // The zoom is animated and needs the event loop to advance. The limit of two seconds turns a
    // zoom that never settles into a failed check instead of a hang.
    while (chart.zoomMoving() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(chart.zoomMoving());
}

TEST(ToneMatcherPage, TheWheelZoomsARightClickGoesBackAndANewLoadShowsTheWholeFrequencyAxis)
{
    PageRig rig;
    rig.page->show();
    rig.load("EditButton4", rig.files.stereo());
    SpectrumChart* chart = rig.page->chart();
    QLogValueAxis* frequency = chart->frequencyAxis();
    QWidget* viewport = chart->viewport();
    // Zooming around the middle moves both ends of the frequency axis inward, so the minimum and
    // the maximum can both be checked.
    const QPoint middle = viewport->rect().center();

    turnWheel(viewport, middle, 1);
    waitForZoom(*chart);
    // Kept to prove that the right click returns to exactly this range and not to the full one.
    const double afterOneMin = frequency->min();
    const double afterOneMax = frequency->max();
    EXPECT_GT(afterOneMin, SpectrumChart::kFrequencyMin);
    EXPECT_LT(afterOneMax, SpectrumChart::kFrequencyMax);
    turnWheel(viewport, middle, 1);
    waitForZoom(*chart);
    EXPECT_GT(frequency->min(), afterOneMin);
    EXPECT_EQ(chart->zoomDepth(), 2);

    QTest::mouseClick(viewport, Qt::RightButton, {}, middle);  // back one zoom
    waitForZoom(*chart);
    EXPECT_DOUBLE_EQ(frequency->min(), afterOneMin);
    EXPECT_DOUBLE_EQ(frequency->max(), afterOneMax);
    EXPECT_EQ(chart->zoomDepth(), 1);

    rig.load("EditButton3", rig.files.mono());
    EXPECT_DOUBLE_EQ(frequency->min(), SpectrumChart::kFrequencyMin);
    EXPECT_DOUBLE_EQ(frequency->max(), SpectrumChart::kFrequencyMax);
    EXPECT_EQ(chart->zoomDepth(), 0);
}

TEST(ToneMatcherPage, ClosingWhileARecordingIsReadEndsCleanly)
{
    PageRig rig;
    // The second file is the unreadable one, so if its completion still ran it would leave a
    // message to be found below.
    rig.fakes.openAnswers = {qpath(rig.files.stereo()), qpath(rig.files.garbage())};
    rig.find<QToolButton>("EditButton4")->click();
    rig.find<QToolButton>("EditButton3")->click();
    rig.page.reset();  // waits for the running read, drops the rest
    // Gives anything still posted to the event loop the chance to arrive before the messages are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.fakes.messages.isEmpty());  // no completion reaches a page that is gone
}

TEST(ToneMatcherPage, ACancelledOpenChangesNothing)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    const int before = rig.points(0);
    rig.find<QToolButton>("EditButton4")->click();  // no answer queued: cancel
    EXPECT_FALSE(rig.page->busy());
    EXPECT_EQ(rig.find<QLineEdit>("edSpec1")->text(), qpath(rig.files.stereo()));
    EXPECT_EQ(rig.points(0), before);
}

TEST(ToneMatcherPage, AMissingFileIsShownButTheSpectrumStays)
{
    PageRig rig;
    rig.load("EditButton3", rig.files.mono());
    // This file is never created. The page shows its name but starts no read, so busy() is false
    // straight after the click.
    const auto missing = rig.files.dir() / "gone.wav";
    rig.fakes.openAnswers.push_back(qpath(missing));
    rig.find<QToolButton>("EditButton3")->click();
    EXPECT_FALSE(rig.page->busy());
    EXPECT_EQ(rig.find<QLineEdit>("edSpec2")->text(), qpath(missing));
    // The mono take loaded before is still held by the library, although the field now names
    // another file.
    EXPECT_GT(signal::xGetSpectrumsLength(1), 0);
}

TEST(ToneMatcherPage, ANameOutsideLatin1Loads)
{
    PageRig rig;
    // The dash is the character outside Latin-1; the umlaut and the sharp s are within it. A path
    // narrowed to Latin-1 on its way to the library would lose the dash and miss the file.
    const auto file = rig.files.dir() / "Gitarre – Ölfass.wav";
    std::filesystem::copy_file(rig.files.mono(), file);
    rig.load("EditButton4", file);
    EXPECT_GT(signal::xGetSpectrumsLength(0), 0);
    EXPECT_TRUE(rig.fakes.messages.isEmpty());
}

TEST(ToneMatcherPage, ABlockSizeChangeReloadsWithTheNewBlock)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    rig.find<QComboBox>("cmbSpec1BlockSize")->setCurrentIndex(1);  // 1024
    rig.settle();
    // A spectrum has half as many values as its block has samples: 1024 gives 512 and 4096 gives
    // 2048.
    EXPECT_EQ(signal::xGetSpectrumsLength(0), 512);
    rig.find<QComboBox>("cmbSpec1BlockSize")->setCurrentIndex(3);  // 4096
    rig.settle();
    EXPECT_EQ(signal::xGetSpectrumsLength(0), 2048);
    // The chart draws one point for each spectrum value, so it must have followed the reload too.
    EXPECT_EQ(rig.points(0), 2048);
}

TEST(ToneMatcherPage, ABlockSizeChangeAfterAClearDoesNothing)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    rig.find<QToolButton>("ClearEditButton2")->click();
    rig.settle();
    EXPECT_TRUE(rig.find<QLineEdit>("edSpec1")->text().isEmpty());
    // The file field is empty after the clear, so there is nothing to read again and no job
    // starts.
    rig.find<QComboBox>("cmbSpec1BlockSize")->setCurrentIndex(2);
    EXPECT_FALSE(rig.page->busy());
    EXPECT_EQ(signal::xGetSpectrumsLength(0), 0);
}

TEST(ToneMatcherPage, ABlockSizeChangeOfIIWithItsFileGoneDoesNothing)
{
    PageRig rig;
    const auto file = rig.files.dir() / "soon gone.wav";
    std::filesystem::copy_file(rig.files.mono(), file);
    rig.load("EditButton3", file);
    const int before = signal::xGetSpectrumsLength(1);
    std::filesystem::remove(file);
    rig.find<QComboBox>("cmbSpec2BlockSize")->setCurrentIndex(1);
    EXPECT_FALSE(rig.page->busy());
    EXPECT_EQ(signal::xGetSpectrumsLength(1), before);
}

TEST(ToneMatcherPage, ABlockSizeChangeOfIReloadsEvenWhenItsFileIsGone)
{
    PageRig rig;
    const auto file = rig.files.dir() / "soon gone.wav";
    std::filesystem::copy_file(rig.files.mono(), file);
    rig.load("EditButton4", file);
    std::filesystem::remove(file);
    rig.find<QComboBox>("cmbSpec1BlockSize")->setCurrentIndex(1);
    EXPECT_TRUE(rig.page->busy());
    rig.settle();
    EXPECT_EQ(signal::xGetSpectrumsLength(0), 0);
    EXPECT_EQ(rig.fakes.messages.size(), 1);  // and the player is told why the curve went
}

TEST(ToneMatcherPage, ClearingIIEmptiesItAndTheResultSoThereIsNothingToSave)
{
    PageRig rig;
    rig.loadBoth();
    rig.process();
    // The result must exist beforehand, so that the zero below shows the clear removed it.
    ASSERT_GT(signal::xGetSpectrumsLength(4), 0);
    rig.find<QComboBox>("cmbSpec2Chn")->setCurrentIndex(0);
    rig.find<QToolButton>("ClearEditButton1")->click();
    rig.settle();
    EXPECT_EQ(signal::xGetSpectrumsLength(1), 0);
    EXPECT_EQ(signal::xGetSpectrumsLength(4), 0);
    EXPECT_GT(signal::xGetSpectrumsLength(0), 0);
    EXPECT_EQ(rig.points(1), 0);
    EXPECT_EQ(rig.points(2), 0);
    EXPECT_TRUE(rig.pressed("btnSpecM"));  // toggles keep their state
    EXPECT_TRUE(rig.find<QLineEdit>("edSpec2")->text().isEmpty());
    EXPECT_EQ(rig.items("cmbSpec2Chn"), QStringList({"Auto", "1"}));  // items stay

    rig.exportAs("MenuItem23", rig.files.dir() / "never");
    EXPECT_EQ(rig.fakes.messages, QStringList({"Nothing to save..."}));
    // The check for a result comes before the save dialog, so the user is not asked for a name
    // that could not be used.
    EXPECT_EQ(rig.fakes.saveCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(rig.files.dir() / "never.wav"));
}

TEST(ToneMatcherPage, ProcessWithOneSpectrumAsksForBothAndStillPressesTheToggles)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    // Releases the toggle of Spectrum II. The one for the result starts released, so two of the
    // three must be pressed by PROCESS itself.
    rig.find<QPushButton>("btnSpec2")->click();
    ASSERT_FALSE(rig.pressed("btnSpec2"));
    rig.process();
    EXPECT_EQ(rig.fakes.messages, QStringList({"Please load data to both Spectrums!"}));
    for (const char* toggle : {"btnSpec1", "btnSpec2", "btnSpecM"})
        EXPECT_TRUE(rig.pressed(toggle)) << toggle;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.page->chart()->isActive(i));
    // Index 4 is the library's place for the result; the refused run leaves it empty.
    EXPECT_EQ(signal::xGetSpectrumsLength(4), 0);
}

TEST(ToneMatcherPage, ChoosingAScenarioRunsProcessAtOnce)
{
    PageRig rig;
    // No file is loaded yet, so the request for both spectra is the sign that the choice alone
    // started PROCESS.
    rig.find<QComboBox>("cmbMatchScenario")->setCurrentIndex(2);
    rig.settle();
    EXPECT_EQ(rig.fakes.messages, QStringList({"Please load data to both Spectrums!"}));

    rig.loadBoth();
    // The box stands at item 2 from the first part, so item 0 is a real change and signals again.
    rig.find<QComboBox>("cmbMatchScenario")->setCurrentIndex(0);
    rig.settle();
    // Still only the message from the first part: the second run had both spectra and did not
    // complain.
    EXPECT_EQ(rig.fakes.messages.size(), 1);
    EXPECT_GT(signal::xGetSpectrumsLength(4), 0);
    EXPECT_GT(rig.points(2), 0);
    EXPECT_TRUE(rig.pressed("btnSpecM"));
    // All three in dB over the log frequency axis, none at 0 Hz.
    for (int i = 0; i < 3; ++i)
        for (const QPointF& p : rig.page->chart()->series(i)->points())
            ASSERT_GT(p.x(), 0.0) << "series " << i;
}

TEST(ToneMatcherPage, ProcessAndClearWaitForALoadAskedBeforeThem)
{
    PageRig rig;
    // Asked in a row, without the event loop in between.
    rig.fakes.openAnswers = {qpath(rig.files.stereo()), qpath(rig.files.mono())};
    rig.find<QToolButton>("EditButton4")->click();
    rig.find<QToolButton>("EditButton3")->click();
    rig.find<QPushButton>("Button16")->click();
    rig.settle();
    // PROCESS would have asked for both spectra had it run before the two loads, so an empty list
    // proves the order.
    EXPECT_TRUE(rig.fakes.messages.isEmpty());
    EXPECT_GT(signal::xGetSpectrumsLength(4), 0);

    rig.fakes.openAnswers = {qpath(rig.files.mono())};
    rig.find<QToolButton>("EditButton4")->click();
    rig.find<QToolButton>("ClearEditButton2")->click();
    rig.settle();
    EXPECT_EQ(signal::xGetSpectrumsLength(0), 0);
    EXPECT_EQ(rig.points(0), 0);
}

TEST(ToneMatcherPage, TogglesHideTheirSeriesAndRefitTheAxis)
{
    PageRig rig;
    rig.loadBoth();
    QValueAxis* axis = rig.page->chart()->levelAxis();
    const std::vector<double>& levelsI = rig.page->chart()->levels(0);
    // The last kFitTail values do not count when the level axis is fitted, so the expected range
    // leaves them out too.
    const int fitCount = static_cast<int>(levelsI.size()) - SpectrumChart::kFitTail;
    rig.find<QPushButton>("btnSpec2")->click();
    EXPECT_FALSE(rig.page->chart()->isActive(1));
    EXPECT_DOUBLE_EQ(axis->min(), signal::xVectorMin(levelsI, fitCount) - 10.0);
    EXPECT_DOUBLE_EQ(axis->max(), signal::xVectorMax(levelsI, fitCount) + 6.0);
    rig.find<QPushButton>("btnSpec1")->click();
    // With no visible curve the fit takes 0 dB as both lowest and highest level, and the same
    // margins give -10 and 6.
    EXPECT_EQ(axis->min(), -10.0);
    EXPECT_EQ(axis->max(), 6.0);
    // Toggling does not reload the points.
    EXPECT_GT(rig.points(0), 0);
}

TEST(ToneMatcherPage, OpeningResetsTheAxesButNotWhileControlsAreFilled)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    QValueAxis* axis = rig.page->chart()->levelAxis();
    // The load has to move the axis away from -90 first, otherwise the reset below could not be
    // seen.
    ASSERT_NE(axis->min(), -90.0);
    rig.state->UIUpdating.store(true);
    // The false result tells the caller that the open was refused because controls are being
    // filled; the axes keep their fitted range.
    EXPECT_FALSE(rig.page->btnToneMatcherClick());
    EXPECT_NE(axis->min(), -90.0);
    rig.state->UIUpdating.store(false);
    EXPECT_TRUE(rig.page->btnToneMatcherClick());
    EXPECT_EQ(axis->min(), -90.0);
    EXPECT_EQ(axis->max(), 6.0);
    EXPECT_GT(rig.points(0), 0);  // the chart is not emptied
}

TEST(ToneMatcherPage, HandlersIgnoreChangesWhileControlsAreFilled)
{
    PageRig rig;
    rig.state->UIUpdating.store(true);
    // An answer is ready, so an open that got past the flag would start a read and show up in
    // openCalls and busy().
    rig.fakes.openAnswers.push_back(qpath(rig.files.stereo()));
    rig.find<QToolButton>("EditButton4")->click();
    rig.find<QPushButton>("Button16")->click();
    EXPECT_EQ(rig.fakes.openCalls, 0);
    EXPECT_FALSE(rig.page->busy());
    // PROCESS with nothing loaded would normally ask for both spectra, so silence means its
    // handler returned early.
    EXPECT_TRUE(rig.fakes.messages.isEmpty());
}

// One row per export: the menu item's object name, the name given to the dialog, the name expected
// on disk and the sample format expected in the file.
struct ExportCase {
    const char* item;
    const char* chosen;
    const char* written;
    int format;  // libsndfile subtype
};

void PrintTo(const ExportCase& c, std::ostream* out)
{
    *out << c.item << " " << c.chosen;
}

class ToneMatcherExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ToneMatcherExport, WritesTheResultUnderTheChosenName)
{
    const ExportCase c = GetParam();
    PageRig rig;
    rig.loadBoth();
    rig.process();
    rig.exportAs(c.item, rig.files.dir() / c.chosen);
    EXPECT_EQ(rig.fakes.lastSaveName, "Match");
    EXPECT_TRUE(rig.fakes.lastSaveFilter.startsWith("WAV files (*.wav)"));
    EXPECT_TRUE(rig.fakes.messages.isEmpty()) << rig.fakes.messages.join("; ").toStdString();
    const auto sound = st::readSound(rig.files.dir() / c.written);
    EXPECT_EQ(sound.rate, 48000);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.interleaved.size(), 8192u);
    // libsndfile keeps the sample format in the low 16 bits and the container type above them; the
    // mask leaves only the sample format.
    EXPECT_EQ(sound.format & 0xFFFF, c.format);
}

// In libsndfile 0x0006 is 32 bit float and 0x0003 is 24 bit PCM. The names cover the extension
// rule as well: "curve" gets .wav, while a typed .WAV or .txt is kept as it is.
INSTANTIATE_TEST_SUITE_P(Items, ToneMatcherExport,
                         ::testing::Values(ExportCase{"MenuItem23", "curve", "curve.wav", 0x0006},
                                           ExportCase{"MenuItem1", "curve.WAV", "curve.WAV", 0x0006},
                                           ExportCase{"MenuItem24", "curve.txt", "curve.txt", 0x0003}));

TEST(ToneMatcherPage, ExportNormalisedTo0dBPeaksAt0dB)
{
    PageRig rig;
    rig.loadBoth();
    rig.process();
    rig.exportAs("MenuItem23", rig.files.dir() / "peak");
    const auto sound = st::readSound(rig.files.dir() / "peak.wav");
    double peak = 0.0;
    for (double v : sound.interleaved)
        peak = std::max(peak, std::abs(v));
    // 0 dB is a linear peak of 1.0; the tolerance of 0.001 is about 0.009 dB.
    EXPECT_NEAR(peak, 1.0, 1e-3);
}

TEST(ToneMatcherPage, TheMultiratePackWritesOneFilePerRate)
{
    PageRig rig;
    rig.loadBoth();
    rig.process();
    // The chosen name serves only as a stem. Each rate adds its own suffix, with k in place of the
    // decimal point, so 44.1 kHz becomes pack_44k1.wav.
    rig.exportAs("MenuItem31", rig.files.dir() / "pack");
    for (const char* name :
         {"pack_44k1.wav", "pack_48k.wav", "pack_88k2.wav", "pack_96k.wav", "pack_176k4.wav", "pack_192k.wav"})
        EXPECT_TRUE(std::filesystem::exists(rig.files.dir() / name)) << name;
    EXPECT_TRUE(rig.fakes.messages.isEmpty());
}

TEST(ToneMatcherPage, ACancelledSaveWritesNothingAndAFailedOneIsReported)
{
    PageRig rig;
    rig.loadBoth();
    rig.process();
    // Listed after PROCESS, so that whatever the folder holds by then is not mistaken for the work
    // of the cancelled export.
    const auto before = rig.files.dir().files();
    rig.exportAs("MenuItem23", {});
    EXPECT_EQ(rig.fakes.saveCalls, 1);
    EXPECT_EQ(rig.files.dir().files(), before);
    EXPECT_TRUE(rig.fakes.messages.isEmpty());

    // The folder does not exist, so the file cannot be created. The message must carry the name
    // with .wav added, although "curve" was chosen.
    rig.exportAs("MenuItem23", rig.files.dir() / "no such folder" / "curve");
    ASSERT_EQ(rig.fakes.messages.size(), 1);
    EXPECT_TRUE(rig.fakes.messages[0].contains("curve.wav")) << rig.fakes.messages[0].toStdString();
}

// A pack whose write failed and could not put the player's earlier files back
// says where they are: whole, under hidden names beside their places.
TEST(ToneMatcherPage, AFailedPackSaysWhereThePlayersFilesAreKept)
{
    const QString file = QStringLiteral("/music/irs/Match.wav");
    // With no files kept aside the text is this one sentence and nothing more.
    EXPECT_EQ(exportFailureText(file, {}),
              QStringLiteral("The matched IR could not be written to /music/irs/Match.wav."));
    // Each entry pairs the place a file had with the place it is in now.
    const std::vector<signal::KeptAside> kept = {
        {"/music/irs/Match_48k.wav", "/music/irs/.Match_48k.wav.Ab12Cd"},
        {"/music/irs/Match_44k1.wav", "/music/irs/.Match_44k1.wav.x9Y8z7"}};
    const QString text = exportFailureText(file, kept);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The matched IR could not be written to /music/irs/Match.wav. ")))
        << text.toStdString();
    // The old place is given by file name alone and the new one by its full path, since the user
    // has to find it there. Entries keep their order and are joined by "; ".
    EXPECT_TRUE(text.contains(QStringLiteral("Match_48k.wav is now /music/irs/.Match_48k.wav.Ab12Cd; "
                                             "Match_44k1.wav is now /music/irs/.Match_44k1.wav.x9Y8z7")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("could not be put back"))) << text.toStdString();
}

TEST(ToneMatcherPage, TheExportMenuPopsUpUnderTheButton)
{
    PageRig rig;
    rig.page->show();
    rig.find<QPushButton>("btnExportMatcher")->click();
    auto* menu = rig.find<QMenu>("pmenExportMath");
    // The menu need not be visible yet when the click returns, so its position is read only after
    // it has appeared.
    ASSERT_TRUE(pumpUntil([&] { return menu->isVisible(); }));
    auto* button = rig.find<QPushButton>("btnExportMatcher");
    // The platform may push it left to keep it on the screen, never up or down.
    const QPoint anchor = button->mapToGlobal(QPoint(30, button->height() - 5));
    EXPECT_EQ(menu->pos().y(), anchor.y());
    EXPECT_LE(menu->pos().x(), anchor.x());
    // Closes the popup so that it does not stay open beyond this test.
    menu->hide();
}

TEST(ToneMatcherPage, TheTestSignalPopupsRedrawTheChart)
{
    PageRig rig;
    rig.load("EditButton4", rig.files.stereo());
    // Empties the library's spectrum without telling the chart. The drawn points stay until a
    // redraw reads the library again, so their disappearance proves that a redraw took place.
    signal::xSetSpectrumsLength(0, 0);  // behind the chart's back
    ASSERT_GT(rig.points(0), 0);
    // The test signal page is reached through the matcher page, which must be listening to its
    // popups for the chart to follow.
    rig.page->testSignalPage()->findChild<QComboBox*>("cmbSwipFreq")->setCurrentIndex(1);
    EXPECT_EQ(rig.points(0), 0);
}

TEST(ToneMatcherPage, CloseAndTestSignalAskTheWindow)
{
    PageRig rig;
    // The page only emits these signals and leaves the switching to whoever is connected, so the
    // test counts them instead of looking for a change of page.
    QSignalSpy leave(rig.page.get(), &ToneMatcherPage::leaveRequested);
    QSignalSpy testSignal(rig.page.get(), &ToneMatcherPage::testSignalRequested);
    rig.find<QPushButton>("Layout309")->click();
    rig.find<QPushButton>("Button17")->click();
    EXPECT_EQ(leave.count(), 1);
    EXPECT_EQ(testSignal.count(), 1);
}

}  // namespace
}  // namespace irr::irtools
