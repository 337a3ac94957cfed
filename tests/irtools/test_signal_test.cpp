// The test-signal overlay: its controls, what "Save Test Signal" hands to the
// library, the dialog's name rule, and the file the library really writes.
#include "IrtoolsTestSupport.h"
#include "signal/SignalTestSupport.h"

#include "irtools/TestSignalPage.h"
#include "threads/SignalWorker.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace irr::irtools {
namespace {

using testing::FakeFiles;
using testing::pumpUntil;

// Drives the test-signal page through its widgets' object names and checks the request that a save
// produces. A Rig answers the save dialog through FakeFiles and replaces the writer with one that
// only records, so a click on Button1 runs the path from dialog answer to file name, request and
// closeRequested without touching the disk. The last test passes a real SignalWorker instead,
// waits until it is idle and reads the WAV back.
struct Rig {
    FakeFiles files;
    // Stays empty until the writer runs, so a test can tell "nothing was asked" from a request
    // that happens to hold start values.
    std::optional<TestSignalRequest> written;
    // Must come after files, since members are built in declaration order and the page takes its
    // services from there. No worker is passed: the tests read the outcome as soon as click()
    // returns.
    TestSignalPage page{files.services(), nullptr};
    QSignalSpy closes{&page, &TestSignalPage::closeRequested};

    Rig()
    {
        // The lambda keeps a pointer to this Rig, so the Rig has to stay where it was built.
        // Returning true plays a successful write.
        page.setWriter([this](const TestSignalRequest& request) {
            written = request;
            return true;
        });
    }
    template <class T>
    T* find(const char* name)
    {
        // A missing widget is recorded as a failure but does not stop the test; the null pointer
        // still goes back to the caller.
        auto* widget = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void save(const QString& answer)
    {
        // The answer has to be in place before the click, because the dialog is asked during it. A
        // null string plays a cancelled dialog.
        files.saveAnswer = answer;
        find<QPushButton>("Button1")->click();
    }
};

TEST(TestSignalPage, ShowsItsControlsWithTheirStartValues)
{
    Rig rig;
    EXPECT_EQ(rig.page.objectName(), "tabTestSignal");
    EXPECT_EQ(rig.page.size(), QSize(1280, 150));
    EXPECT_EQ(rig.find<QLabel>("Label216")->text(), "Test Signal");
    EXPECT_EQ(rig.find<QPushButton>("Button1")->text(), "Save Test Signal");
    EXPECT_NE(rig.find<QPushButton>("Layout316"), nullptr);

    auto* rate = rig.find<QComboBox>("cmbSwipFreq");
    // ASSERT ends the test on a wrong count, so the item checks below run only on a list of the
    // expected length.
    ASSERT_EQ(rate->count(), 4);
    EXPECT_EQ(rate->itemText(0), "44.1k");
    EXPECT_EQ(rate->itemText(3), "96 k");
    EXPECT_EQ(rate->currentIndex(), 0);
    auto* length = rig.find<QComboBox>("cmdTestSignalTime");
    ASSERT_EQ(length->count(), 6);
    EXPECT_EQ(length->itemText(0), "10 sec");
    EXPECT_EQ(length->itemText(5), "60 sec");
    EXPECT_EQ(length->currentIndex(), 0);
    auto* gain = rig.find<QSpinBox>("nbTestSignalGain");
    EXPECT_EQ(gain->minimum(), -12);
    EXPECT_EQ(gain->maximum(), 0);
    EXPECT_EQ(gain->value(), -6);
    EXPECT_EQ(gain->toolTip(), "Test signal gain (dB)");

    // These captions are looked up by their text, so the texts of all labels below the page are
    // gathered first.
    const QStringList captions = [&] {
        QStringList texts;
        for (auto* label : rig.page.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }();
    for (const char* text : {"Frequency :", "Length (s) :", "Gain (dB)"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(text))) << text;
}

TEST(TestSignalPage, UntouchedControlsAskForMinus6dB10sAt44100)
{
    Rig rig;
    rig.save("/music/TestSignal");
    EXPECT_EQ(rig.files.lastSaveName, "TestSignal");
    EXPECT_TRUE(rig.files.lastSaveFilter.startsWith("WAV files (*.wav)"));
    // ASSERT rather than EXPECT: reading through an empty optional is undefined. The expected
    // values are the start values seen above, items 0 and 0 and a gain of -6.
    ASSERT_TRUE(rig.written);
    EXPECT_EQ(rig.written->file, "/music/TestSignal.wav");
    EXPECT_EQ(rig.written->gainDb, -6.0);
    EXPECT_EQ(rig.written->lengthSeconds, 10.0);
    EXPECT_EQ(rig.written->rate, 44100.0);
    EXPECT_EQ(rig.closes.count(), 1);
}

struct PopupCase {
    int rateItem;
    int lengthItem;
    int gain;
    double rate;
    double seconds;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PopupCase.
void PrintTo(const PopupCase& c, std::ostream* out)
{
    *out << c.rate << " Hz, " << c.seconds << " s, " << c.gain << " dB";
}

class TestSignalPopups : public ::testing::TestWithParam<PopupCase> {};

TEST_P(TestSignalPopups, PassTheirRateLengthAndGain)
{
    const PopupCase c = GetParam();
    Rig rig;
    rig.find<QComboBox>("cmbSwipFreq")->setCurrentIndex(c.rateItem);
    rig.find<QComboBox>("cmdTestSignalTime")->setCurrentIndex(c.lengthItem);
    rig.find<QSpinBox>("nbTestSignalGain")->setValue(c.gain);
    // The name already has an extension and so passes through unchanged.
    rig.save("/tmp/sweep.wav");
    ASSERT_TRUE(rig.written);
    EXPECT_EQ(rig.written->rate, c.rate);
    EXPECT_EQ(rig.written->lengthSeconds, c.seconds);
    EXPECT_EQ(rig.written->gainDb, static_cast<double>(c.gain));
}

// The rows reach rate items 0 to 3, length items 1 to 5 and both ends of the gain range. Lengths
// follow 10 * (item + 1), so item 4 gives 50 s; length item 0 is covered by the untouched
// controls.
INSTANTIATE_TEST_SUITE_P(Items, TestSignalPopups,
                         ::testing::Values(PopupCase{1, 1, -12, 48000, 20}, PopupCase{2, 2, 0, 88200, 30},
                                           PopupCase{3, 3, -3, 96000, 40}, PopupCase{0, 4, -1, 44100, 50},
                                           PopupCase{3, 5, -7, 96000, 60}));

TEST(TestSignalPage, ItemsOutsideTheListsFallBackToTheFirst)
{
    // -1 is the index of a QComboBox without a selection; 4 and 6 are one past the last rate and
    // the last length.
    EXPECT_EQ(testSignalRate(-1), 44100.0);
    EXPECT_EQ(testSignalRate(4), 44100.0);
    EXPECT_EQ(testSignalLength(-1), 10.0);
    EXPECT_EQ(testSignalLength(6), 10.0);
}

TEST(TestSignalPage, ANameWithoutExtensionGetsWavAndATypedOneIsKept)
{
    const std::pair<QString, QString> cases[] = {
        {"/a/TestSignal", "/a/TestSignal.wav"},
        {"/a/sweep.WAV", "/a/sweep.WAV"},
        {"/a/sweep.txt", "/a/sweep.txt"},
        {"/a/take.v2/sweep", "/a/take.v2/sweep.wav"},  // a dot in a folder is no extension
        {"/a/sweep.", "/a/sweep.wav"},
    };
    for (const auto& [chosen, expected] : cases) {
        // A fresh Rig for each name, so a request left by the previous one cannot satisfy the
        // check.
        Rig rig;
        rig.save(chosen);
        ASSERT_TRUE(rig.written) << chosen.toStdString();
        EXPECT_EQ(rig.written->file, expected);
    }
}

TEST(TestSignalPage, CancelWritesNothingAndLeavesTheOverlayOpen)
{
    Rig rig;
    rig.save(QString());
    // The dialog was asked once, so the missing request comes from the cancel and not from a dead
    // button.
    EXPECT_EQ(rig.files.saveCalls, 1);
    EXPECT_FALSE(rig.written);
    EXPECT_EQ(rig.closes.count(), 0);
}

TEST(TestSignalPage, AFailedWriteIsReportedAndTheOverlayStillCloses)
{
    Rig rig;
    rig.page.setWriter([](const TestSignalRequest&) { return false; });
    rig.save("/nowhere/sweep");
    EXPECT_EQ(rig.closes.count(), 1);
    ASSERT_EQ(rig.files.messages.size(), 1);
    // The message names the file with the extension added, "sweep.wav", although "sweep" was
    // chosen.
    EXPECT_TRUE(rig.files.messages[0].contains("sweep.wav")) << rig.files.messages[0].toStdString();
}

TEST(TestSignalPage, PopupsAnnounceTheirChangesButTheGainDoesNot)
{
    Rig rig;
    QSignalSpy changes(&rig.page, &TestSignalPage::popupChanged);
    // setCurrentIndex signals only a real change; both popups start at item 0, so 2 and 1 each
    // count once.
    rig.find<QComboBox>("cmbSwipFreq")->setCurrentIndex(2);
    rig.find<QComboBox>("cmdTestSignalTime")->setCurrentIndex(1);
    rig.find<QSpinBox>("nbTestSignalGain")->setValue(-2);
    EXPECT_EQ(changes.count(), 2);
}

// The library writes the sweep on the worker thread: the asked rate and length
// land in the file, its peak at the asked gain, also under a name outside Latin-1.
TEST(TestSignalPage, TheLibraryWritesTheSweepOffTheMainThread)
{
    signal::test::TempDir dir;
    const QString folder = QString::fromStdString((dir.path() / "Klänge").string());
    ASSERT_TRUE(QDir().mkpath(folder));
    FakeFiles files;
    SignalWorker worker;
    TestSignalPage page(files.services(), &worker);
    QSignalSpy closes(&page, &TestSignalPage::closeRequested);
    page.findChild<QComboBox*>("cmbSwipFreq")->setCurrentIndex(1);
    page.findChild<QComboBox*>("cmdTestSignalTime")->setCurrentIndex(1);
    page.findChild<QSpinBox*>("nbTestSignalGain")->setValue(-12);
    files.saveAnswer = folder + "/Sweep";
    page.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(worker.busy());  // the click returned before the file was written
    ASSERT_TRUE(pumpUntil([&] { return !worker.busy(); }));

    const auto sound = signal::test::readSound(dir.path() / "Klänge" / "Sweep.wav");
    EXPECT_EQ(sound.rate, 48000);
    EXPECT_EQ(sound.channels, 1);
    // 20 s at 48000 frames per second in one channel make 960000 samples.
    EXPECT_EQ(sound.interleaved.size(), 20u * 48000u);
    double peak = 0.0;
    for (double v : sound.interleaved)
        peak = std::max(peak, std::abs(v));
    // -12 dB is a peak of about 0.251 of full scale; the tolerance of 0.1 dB lets it lie between
    // about 0.248 and 0.254.
    EXPECT_NEAR(20.0 * std::log10(peak), -12.0, 0.1);
    EXPECT_TRUE(files.messages.isEmpty());
}

}  // namespace
}  // namespace irr::irtools
