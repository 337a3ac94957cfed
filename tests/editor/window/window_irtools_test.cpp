// The IR memory buttons, the tone matcher and the test-signal overlay used
// through the scaled view, with the file dialogs answered by the test.
#include "ControlRows.h"

#include "irtools/IrMemory.h"
#include "irtools/ToneMatcherPage.h"
#include "signal/ir/MultiratePack.h"
#include "signal/SignalLibrary.h"
#include "signal/SignalTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace irr::sim {
namespace {

using link::LinkImages;

void irNames(LinkImages& im, link::Byte mode)
{
    nameEverySlot(im);
    im.Preset.IR.Index = mode;
}

// Files the dialogs answer with, for the length of a test.
struct Files {
    QTemporaryDir dir;
    QString ir = dir.filePath("room.wav");
    QString otherIr = dir.filePath("hall.wav");
    Files()
    {
        std::vector<double> samples(4096);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5 * std::sin(2 * std::numbers::pi * 440 * double(i) / 48000);
        for (const QString& file : {ir, otherIr})
            signal::test::writeSound(file.toStdString(), {samples, samples}, 48000, signal::test::wavLayout("16"));
    }
};

Check askedForIrFiles()
{
    return [](WindowDriver& d, const RowTrace&) {
        EXPECT_EQ(d.services().openFilesDialogCalls, 1);
        EXPECT_EQ(d.services().lastOpenFilter, irtools::irFileFilter());
    };
}

TEST(WindowIrTools, IrMemoryButtons)
{
    Files files;
    const auto answer = [&](WindowDriver& d) {
        d.services().chosenOpenPath = files.ir;
        d.services().chosenOpenPaths = {files.ir, files.otherIr};
    };
    // ADD waits for each file's job, so a stand-in link task serves them.
    const PageRoute single{.steps = {"RadioButton10"},
                           .images = [](LinkImages& im) { irNames(im, 1); },
                           .prepare = answer,
                           .serveLink = true};
    runRows(single, {
        {"Rectangle236", click(), {queued(link::pcLoadIRPreview, 0), queuedFiles(link::pcLoadIRPreview, {files.ir})}},
        {"Rectangle237", click(), {askedForIrFiles(), queuedFiles(link::pcAddIR, {files.ir, files.otherIr})}},
        {"Rectangle234", click(), {queued(link::pcSaveIR, 0)}},
        {"Rectangle238", click(), {queued(link::pcDeleteIR, 17)}, {{"lbIRSingle", clickRow(17)}}},
        {"Rectangle31", click(), {queued(link::pcExportIR, 12), queuedFiles(link::pcExportIR, {"12: CAB 12"})},
         {{"lbIRSingle", clickRow(12)}}},
        {"Rectangle239", click(), {shows("tabIRFormat"), queuesNothing()}},
        {"Layout82", click(), {queued(link::pcFormatIRFS)}, {"Rectangle239"}},
        // The space beside the format texts, the close button's surround and the on box's container
        // re-read the names.
        {"Layout86", click(), {queued(link::pcGetIRNames)}, {"Rectangle239"}},
        {"Layout84", clickAt(8, 62), {queued(link::pcGetIRNames)}, {"Rectangle239"}},
        {"Layout487", clickAt(110, 30), {queued(link::pcGetIRNames)}},
    });
    PageRoute cancelled = single;
    cancelled.prepare = [](WindowDriver& d) { d.services().chosenOpenPaths.clear(); };
    runRows(cancelled, {
        {"Rectangle237", click(), {askedForIrFiles(), queuesNothing()}},
    });
    PageRoute duo = single;
    duo.images = [](LinkImages& im) { irNames(im, 2); };
    runRows(duo, {
        {"Rectangle28", click(), {queued(link::pcLoadIRPreview, 1)}},
        {"Rectangle257", click(), {askedForIrFiles(), queuedFiles(link::pcAddIR, {files.ir, files.otherIr})}},
        {"Rectangle30", click(), {queued(link::pcSaveIR, 1)}},
        {"Rectangle247", click(), {queued(link::pcDeleteIR, 4)}, {{"lnIRDuoL", clickRow(4)}}},
        // The left panel's own PREVIEW, APPEND, EXPORT and FORMAT.
        {"Rectangle244", click(), {queued(link::pcLoadIRPreview, 0), queuedFiles(link::pcLoadIRPreview, {files.ir})}},
        {"Rectangle245", click(), {queued(link::pcSaveIR, 0)}},
        {"Rectangle246", click(), {queued(link::pcExportIR, 8), queuedFiles(link::pcExportIR, {"8: CAB 8"})},
         {{"lnIRDuoL", clickRow(8)}}},
        {"Rectangle248", click(), {shows("tabIRFormat"), queuesNothing()}},
    });
}

TEST(WindowIrTools, DeletingASlotTheCurrentPresetPlaysAsksFirstAndNamesThePreset)
{
    // Preset 5 plays slot 9 on the single page, slots 9 and 4 on the duo page.
    const auto usedBy = [](link::Byte mode) {
        return [mode](LinkImages& im) {
            irNames(im, mode);
            im.CurPresetNo = 5;
            im.Preset.setNameText("CLEAN");
            im.Preset.IR.LeftMixer[0].IR = 9;
            im.Preset.IR.RightMixer[0].IR = 4;
        };
    };
    const PageRoute single{.steps = {"RadioButton10"}, .images = usedBy(1)};
    const Step row9{"lbIRSingle", clickRow(9)};
    runRows(single, {
        {"Rectangle238", click(),
         {shows("tabIRDelete"), queuesNothing(), labelReads("lbIRDeleteQuestion", "9: CAB 9 IS USED BY PRESET 5: CLEAN")},
         {row9}},
        {"lbIRDeleteConfirm", click(), {queued(link::pcDeleteIR, 9)}, {row9, "Rectangle238"}},
        {"btIRDeleteClose", click(), {hides("tabIRDelete"), queuesNothing()}, {row9, "Rectangle238"}},
        // A slot the preset does not play goes at once, as before.
        {"Rectangle238", click(), {hides("tabIRDelete"), queued(link::pcDeleteIR, 4)}, {{"lbIRSingle", clickRow(4)}}},
    });
    const PageRoute duo{.steps = {"RadioButton10"}, .images = usedBy(2)};
    runRows(duo, {
        {"Rectangle247", click(),
         {shows("tabIRDelete"), queuesNothing(), labelReads("lbIRDeleteQuestion", "4: CAB 4 IS USED BY PRESET 5: CLEAN")},
         {{"lnIRDuoL", clickRow(4)}}},
    });
}

TEST(WindowIrTools, SpectrumIIListsLetEveryEntryBeChosenAtAnyWindowSize)
{
    Files files;
    // Both lists sit at the window's bottom edge.
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        for (int spectrum : {irtools::kSpectrumI, irtools::kSpectrumII, irtools::kSpectrumResult})
            signal::xSetSpectrumsLength(spectrum, 0);
        WindowDriver::Options options;
        options.windowSize = size;
        WindowDriver driver(options);
        driver.services().chosenOpenPath = files.ir;
        ASSERT_TRUE(driver.click("lyMenu"));
        ASSERT_TRUE(driver.click("btnToneMatcher"));
        ASSERT_TRUE(driver.click("EditButton3"));
        auto* channels = driver.find<QComboBox>("cmbSpec2Chn");
        ASSERT_TRUE(QTest::qWaitFor([&] { return channels->findText("2") >= 0; }, 20000)) << "spectrum II loaded";
        ASSERT_TRUE(driver.choose("cmbSpec2Chn", "2"));
        EXPECT_EQ(channels->currentText(), "2");
        auto* blockSize = driver.find<QComboBox>("cmbSpec2BlockSize");
        for (const char* entry : {"2097152", "1024", "Auto"}) {
            ASSERT_TRUE(driver.choose("cmbSpec2BlockSize", entry));
            EXPECT_EQ(blockSize->currentText(), entry);
        }
    }
}

// What the tone matcher must have saved: a mono IR of this encoding ("float" or "24"), rate and length.
struct SavedIr {
    const char* encoding;
    int rate;
    std::size_t frames;
};

// Reads a saved IR, checks its layout, and gives its peak magnitude.
double savedPeak(const QString& file, const SavedIr& want)
{
    SCOPED_TRACE(file.toStdString());
    const auto sound = signal::test::readSound(file.toStdString());
    const auto layout = signal::test::wavLayout(want.encoding);
    EXPECT_EQ(sound.format, layout.container | layout.encoding);
    EXPECT_EQ(sound.rate, want.rate);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.interleaved.size(), want.frames);
    double peak = 0;
    for (double v : sound.interleaved)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// The matcher's background work writes each file whole (aside, then renamed).
bool waitForFiles(const std::vector<QString>& files)
{
    const bool written = QTest::qWaitFor(
        [&] { return std::all_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); }); },
        10000);
    EXPECT_TRUE(written) << files.front().toStdString() << " was not written";
    return written;
}

// One IR file, its peak at full scale or at the result's own level.
Check writesIr(const QString& file, SavedIr want, bool fullScale)
{
    return [=](WindowDriver&, const RowTrace&) {
        if (!waitForFiles({file}))
            return;
        const double peak = savedPeak(file, want);
        if (fullScale)
            EXPECT_NEAR(peak, 1.0, 1e-6);
        else
            EXPECT_GT(std::abs(peak - 1.0), 0.01) << "the result's own level is not full scale";
    };
}

// One 32-bit file per rate, all as long in time as the 8192 samples at 48 kHz, the loudest at full scale.
Check writesPack(const std::vector<QString>& members)
{
    return [=](WindowDriver&, const RowTrace&) {
        if (!waitForFiles(members))
            return;
        double loudest = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const int rate = signal::kPackRates[i];
            const auto frames = static_cast<std::size_t>(std::llround(8192.0 * rate / 48000));
            const double peak = savedPeak(members[i], {"float", rate, frames});
            EXPECT_LE(peak, 1.0 + 1e-6) << rate;
            loudest = std::max(loudest, peak);
        }
        EXPECT_NEAR(loudest, 1.0, 1e-6);
    };
}

// Once the matcher's work is done, the save dialog was asked `dialogs` times and `file` is not there.
Check savesNothing(const QString& file, int dialogs)
{
    return [=](WindowDriver& d, const RowTrace&) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.window().matcher()->busy(); }, 5000));
        EXPECT_EQ(d.services().saveDialogCalls, dialogs);
        EXPECT_FALSE(QFileInfo::exists(file));
    };
}

// The series toggle `button` is pressed, and its curve shown, exactly when `shown`.
Check curveShown(const char* button, int series, bool shown)
{
    return [=](WindowDriver& d, const RowTrace&) {
        EXPECT_EQ(d.find<QAbstractButton>(button)->isChecked(), shown);
        EXPECT_EQ(d.window().matcher()->chart()->isActive(series), shown);
    };
}

// The chart remembers `zooms` zooms and shows less than the whole frequency axis.
Check zoomedIn(int zooms)
{
    return [=](WindowDriver& d, const RowTrace&) {
        const irtools::SpectrumChart* chart = d.window().matcher()->chart();
        EXPECT_EQ(chart->zoomDepth(), zooms);
        EXPECT_GT(chart->frequencyAxis()->min(), irtools::SpectrumChart::kFrequencyMin);
        EXPECT_LT(chart->frequencyAxis()->max(), irtools::SpectrumChart::kFrequencyMax);
    };
}

// The chart is `notches` wheel notches in from the whole frequency axis and
// remembers as many zooms. Each notch narrows the axis by the same factor
// wherever the pointer is, so its span in decades tells how many are in force.
Check wheelNotchesIn(int notches)
{
    return [=](WindowDriver& d, const RowTrace&) {
        using irtools::SpectrumChart;
        const SpectrumChart* chart = d.window().matcher()->chart();
        EXPECT_EQ(chart->zoomDepth(), notches);
        const double decades = std::log10(chart->frequencyAxis()->max() / chart->frequencyAxis()->min());
        const double whole = std::log10(SpectrumChart::kFrequencyMax / SpectrumChart::kFrequencyMin);
        EXPECT_NEAR(decades, whole / std::pow(SpectrumChart::kWheelZoom, notches), 1e-9);
        if (notches == 0) {
            EXPECT_DOUBLE_EQ(chart->frequencyAxis()->min(), SpectrumChart::kFrequencyMin);
            EXPECT_DOUBLE_EQ(chart->frequencyAxis()->max(), SpectrumChart::kFrequencyMax);
        }
    };
}

TEST(WindowIrTools, ToneMatcher)
{
    Files files;
    const QString saved = files.dir.filePath("Match");  // the save dialog's answer, without a suffix
    const QString wav = saved + ".wav";
    std::vector<QString> pack;
    for (int rate : signal::kPackRates)
        pack.push_back(QString::fromStdString(signal::packMemberPath(wav.toStdString(), rate).string()));
    // The spectra live in the signal library for the whole process, and a closing window drops the
    // matcher's queued work, so every row starts from empty spectra rather than from what the last row left.
    const PageRoute matcher{{"lyMenu", "btnToneMatcher"}, {}, [&](WindowDriver& d) {
                                for (int spectrum : {irtools::kSpectrumI, irtools::kSpectrumII, irtools::kSpectrumResult})
                                    signal::xSetSpectrumsLength(spectrum, 0);
                                d.services().chosenOpenPath = files.ir;
                                d.services().chosenPath = saved;
                                QFile::remove(wav);
                                for (const QString& file : pack)
                                    QFile::remove(file);
                            }};
    const auto channelItems = [](const char* combo, int n) {
        return [=](WindowDriver& d) { return d.find<QComboBox>(combo)->count() == n; };
    };
    runRows(matcher, {
        {"Layout309", click(), {shows("tabDesktop"), hides("tabMatcher")}},
        // A stereo file: "Auto", "1", "2".
        {"EditButton4", click(),
         {eventually(channelItems("cmbSpec1Chn", 3), "spectrum I loaded"),
          [&](WindowDriver& d, const RowTrace&) { EXPECT_EQ(d.find<QLineEdit>("edSpec1")->text(), files.ir); }}},
        {"EditButton3", click(), {eventually(channelItems("cmbSpec2Chn", 3), "spectrum II loaded")}},
        {"ClearEditButton2", click(),
         {[](WindowDriver& d, const RowTrace&) { EXPECT_TRUE(d.find<QLineEdit>("edSpec1")->text().isEmpty()); }},
         {"EditButton4"}},
        {"ClearEditButton1", click(),
         {[](WindowDriver& d, const RowTrace&) { EXPECT_TRUE(d.find<QLineEdit>("edSpec2")->text().isEmpty()); },
          eventually([](WindowDriver&) { return signal::xGetSpectrumsLength(irtools::kSpectrumII) == 0; },
                     "spectrum II emptied")},
         {"EditButton3"}},
        {"Button16", click(), {messageShown("Please load data to both Spectrums!")}},
        {"cmbMatchScenario", choose("CONVOLVE Spectrum I with II"), {messageShown("Please load data to both Spectrums!")}},
        // I and II are shown as the page opens, P is not; each toggle flips its curve.
        {"btnSpec1", click(), {curveShown("btnSpec1", 0, false)}},
        {"btnSpec2", click(), {curveShown("btnSpec2", 1, false)}},
        {"btnSpecM", click(), {curveShown("btnSpecM", 2, true)}},
        // The wheel zooms in around the pointer, a drag zooms to its rectangle; each zoom is remembered.
        {"Chart1", wheel(2), {zoomedIn(2)}},
        {"Chart1", drag(80, 200), {zoomedIn(1)}},
        // A right click goes back one zoom: over a drag to the wheel's zoom, over that to the whole axis.
        {"Chart1", rightClick(), {wheelNotchesIn(1)}, {{"Chart1", wheel(1)}, {"Chart1", drag(80, 200)}}},
        {"Chart1", rightClick(), {wheelNotchesIn(0)}, {{"Chart1", wheel(1)}}},
        {"Chart1", rightClick(), {wheelNotchesIn(0)}},
        {"cmbSpec1BlockSize", choose("4096"),
         {eventually(channelItems("cmbSpec1Chn", 3), "spectrum I reloaded"),
          [](WindowDriver& d, const RowTrace&) { EXPECT_EQ(d.find<QComboBox>("cmbSpec1BlockSize")->currentIndex(), 3); }},
         {"EditButton4"}},
        {"btnExportMatcher", click(),
         {[](WindowDriver& d, const RowTrace&) {
             auto* menu = d.find<QMenu>("pmenExportMath");
             ASSERT_NE(menu, nullptr);
             EXPECT_TRUE(menu->isVisible());
             menu->close();
         }}},
    });
    // Each export item, with both spectra loaded and convolved: choosing the scenario processes at
    // once, and the convolved result's own level is far from full scale.
    const std::vector<Step> processed{"EditButton4", "EditButton3",
                                      {"cmbMatchScenario", choose("CONVOLVE Spectrum I with II")}};
    runRows(matcher, {
        {"btnExportMatcher", fromMenu("32 bit Mono - Normalized to 0dB"), {writesIr(wav, {"float", 48000, 8192}, true)},
         processed},
        {"btnExportMatcher", fromMenu("32 bit Mono - Normalized to matched level"),
         {writesIr(wav, {"float", 48000, 8192}, false)}, processed},
        {"btnExportMatcher", fromMenu("24 bit Mono - Normalized to 0dB"), {writesIr(wav, {"24", 48000, 8192}, true)},
         processed},
        {"btnExportMatcher", fromMenu("Export Multirate Pack"), {writesPack(pack)}, processed},
        {"btnExportMatcher", fromMenu("32 bit Mono - Normalized to 0dB"),
         {messageShown("Nothing to save..."), savesNothing(wav, 0)}},
    });
    PageRoute cancelled = matcher;
    cancelled.prepare = [&, answers = matcher.prepare](WindowDriver& d) {
        answers(d);
        d.services().chosenPath.clear();
    };
    runRows(cancelled, {
        {"btnExportMatcher", fromMenu("32 bit Mono - Normalized to 0dB"), {savesNothing(wav, 1)}, processed},
    });
}

TEST(WindowIrTools, TestSignalOverlay)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("TestSignal");
    // Every row starts without the file, so a row never reads the one an earlier row wrote.
    const PageRoute overlay{{"lyMenu", "btnToneMatcher", "Button17"}, {}, [&](WindowDriver& d) {
                                QFile::remove(target + ".wav");
                                d.services().chosenPath = target;
                            }};
    const auto written = [&](int rate, int seconds) {
        return [=](WindowDriver& d, const RowTrace&) {
            EXPECT_FALSE(d.isShown("tabTestSignal")) << "a save closes the overlay";
            // The file appears whole (written aside, then renamed).
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target + ".wav"); }, 10000));
            const auto sound = signal::test::readSound((target + ".wav").toStdString());
            EXPECT_EQ(sound.rate, rate);
            ASSERT_GT(sound.channels, 0);
            EXPECT_EQ(sound.interleaved.size() / std::size_t(sound.channels), std::size_t(rate) * seconds);
        };
    };
    runRows(overlay, {
        {"Button1", click(), {written(44100, 10)}},
        {"Button1", click(), {written(48000, 20)},
         {{"cmbSwipFreq", choose("48k")}, {"cmdTestSignalTime", choose("20 sec")}}},
        {"nbTestSignalGain", type("-12"),
         {[](WindowDriver& d, const RowTrace&) { EXPECT_EQ(d.find<QSpinBox>("nbTestSignalGain")->value(), -12); }}},
    });
}

}  // namespace
}  // namespace irr::sim
