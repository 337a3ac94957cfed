// The IR memory buttons, the tone matcher and the test-signal overlay used
// through the scaled view, with the file dialogs answered by the test.
#include "ControlRows.h"

#include "irtools/IrMemory.h"
#include "irtools/ToneMatcherPage.h"
#include "signal/SignalLibrary.h"
#include "signal/SignalTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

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

// The hand queued exactly these jobs, one per file, in this order.
Check queuedFiles(std::uint32_t command, const QStringList& files)
{
    return [=](WindowDriver&, const RowTrace& t) {
        ASSERT_EQ(t.queued.size(), std::size_t(files.size()));
        for (std::size_t i = 0; i < t.queued.size(); ++i) {
            EXPECT_EQ(t.queued[i].number, command) << i;
            EXPECT_EQ(t.queued[i].CmdFileName, files[qsizetype(i)].toStdString()) << i;
        }
    };
}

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
        // The space beside the format texts and the on box's container re-read the names.
        {"Layout86", click(), {queued(link::pcGetIRNames)}, {"Rectangle239"}},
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
    });
}

// Waits for the matcher's background work to land.
Check eventually(std::function<bool(WindowDriver&)> done, const char* what)
{
    return [=](WindowDriver& d, const RowTrace&) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return done(d); }, 5000)) << what;
    };
}

TEST(WindowIrTools, ToneMatcher)
{
    Files files;
    // The spectra live in the signal library for the whole process, and a closing window drops the
    // matcher's queued work, so every row starts from empty spectra rather than from what the last row left.
    const PageRoute matcher{{"lyMenu", "btnToneMatcher"}, {}, [&](WindowDriver& d) {
                                for (int spectrum : {irtools::kSpectrumI, irtools::kSpectrumII, irtools::kSpectrumResult})
                                    signal::xSetSpectrumsLength(spectrum, 0);
                                d.services().chosenOpenPath = files.ir;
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
        {"Button16", click(), {messageShown("Please load data to both Spectrums!")}},
        {"cmbMatchScenario", choose("CONVOLVE Spectrum I with II"), {messageShown("Please load data to both Spectrums!")}},
        {"btnSpec2", click(),
         {[](WindowDriver& d, const RowTrace&) { EXPECT_FALSE(d.find<QAbstractButton>("btnSpec2")->isChecked()); }}},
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
