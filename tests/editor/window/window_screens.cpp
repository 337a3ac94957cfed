// Renders every page and overlay of the program's window into PNG files for
// the documentation: window_screens <output folder> [name ...]. Each picture
// is the whole 1280 x 720 window, reached the way a player reaches it (clicks
// through the scaled view) with a plausible unit behind it. Not a test; run
// by scripts/render-screens.sh. With names, only those pictures are made.
#include "support/window/WindowDriver.h"

#include "editor/connection/ConnectionScreens.h"
#include "editor/shell/MainWindow.h"
#include "editor/version/VersionPage.h"
#include "irtools/IrSlotLists.h"
#include "irtools/ToneMatcherPage.h"
#include "signal/SignalTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

namespace {

using irr::sim::WindowDriver;
namespace link = irr::link;
namespace st = irr::signal::test;

// A unit a player might own: named presets, a filled IR library and a preset
// with every block set up (some on, some bypassed, one edit not yet stored).
void plausibleUnit(link::LinkImages& im)
{
    static const char* const kPresetNames[] = {"CLEAN",      "CRUNCH",  "LEAD + DELAY", "AMBIENT",
                                                "BASS DI",    "ACOUSTIC", "FUNK RHYTHM", "SOLO BOOST"};
    // The eight names repeat over the whole bank: entry 8 is CLEAN again, entry 11 AMBIENT.
    for (std::size_t n = 0; n < im.PresetBank.size(); ++n)
        im.PresetBank[n].setNameText(kPresetNames[n % 8]);
    // Entry 3 is named AMBIENT in the loop above, and the working preset gets the same name below,
    // so the number and the name on the pictures agree.
    im.CurPresetNo = 3;
    im.HWVersion = "1.52";
    im.SerialNo = "IR2-004711";

    static const char* const kIrNames[] = {"V30 SM57 edge", "Greenback 4x12", "Blue 2x12 R121", "Jensen C10 open",
                                           "Oversized 4x12 U87", "Alnico 1x12 room"};
    // Fills the first 24 slots with the six names in turn, so slot 6 starts over with the name of
    // slot 0.
    for (std::size_t slot = 0; slot < 24; ++slot) {
        const char* n = kIrNames[slot % 6];
        // Copies the characters without a terminating zero; the bytes after them stay as the slot
        // had them.
        std::memcpy(im.IRNames[slot].data(), n, std::strlen(n));
    }
    im.IRNames[4][0] = 0;  // one empty slot

    link::TPresetConfig& p = im.Preset;
    p.setNameText("AMBIENT");
    p.General.InputLevel[0] = 30 + 4, p.General.InputLevel[1] = 30 + 4;
    p.General.OutputLevel[0] = 30 - 6, p.General.OutputLevel[1] = 30 - 3;
    p.General.UseGlobalBPM = 0, p.General.BPM = 120;
    p.Gate.Index = 1, p.Gate.Bypass = 0;
    p.Gate.TresholdL = 62, p.Gate.HoldL = 20, p.Gate.ReleaseL = 15, p.Gate.MixL = 100;
    p.Gate.TresholdR = 55, p.Gate.HoldR = 35, p.Gate.ReleaseR = 10, p.Gate.MixR = 80;

    auto& ir = p.IR;
    ir.Index = 1, ir.Bypass = 0, ir.Quality = 4;
    ir.LeftLP = 30, ir.LeftHP = 8, ir.RightLP = 34, ir.RightHP = 10;
    ir.LeftPAN = 40, ir.RightPAN = 70, ir.LeftMIX = 100, ir.RightMIX = 90;
    ir.LeftMixer[0].Gain = 36, ir.RightMixer[0].Gain = 60, ir.RightMixer[1].Gain = 23;
    ir.LeftMixer[0].IR = 2, ir.LeftMixer[1].IR = 5, ir.RightMixer[0].IR = 7, ir.RightMixer[1].IR = 11;

    auto& eq = p.EQ;
    eq.Index = 1, eq.Bypass = 0;
    eq.Level[0] = 15 + 2, eq.Level[1] = 15 - 1, eq.Mix[0] = 100, eq.Mix[1] = 90;
    const std::uint16_t freqs[5] = {80, 250, 800, 3150, 9000};
    const link::Byte types[5] = {2, 5, 0, 3, 1};
    const link::Byte qs[5] = {7, 7, 14, 20, 7};
    const link::Byte gains[10] = {120, 150, 95, 140, 120, 120, 145, 100, 165, 120};
    // The five-entry tables serve twice, so band 7 takes freqs[2], which is 800, just as band 2
    // does. The gains have ten entries of their own, so the two halves still differ: band 1 gets
    // 150 and band 6 gets 145.
    for (int b = 0; b < 10; ++b) {
        eq.Freq[b] = freqs[b % 5];
        eq.Types[b] = types[b % 5];
        eq.Q[b] = qs[b % 5];
        eq.Gain[b] = gains[b];
    }

    auto& d = p.Dyn;
    d.Index = 1, d.Bypass = 0;
    d.TresholdL = 36, d.AttackL = 12, d.ReleaseL = 15, d.RatioL = 4, d.DecayL = 40, d.ModeL = 1, d.OutputL = 33;
    d.MixL = 100;
    d.TresholdR = 28, d.AttackR = 20, d.ReleaseR = 25, d.RatioR = 6, d.DecayR = 55, d.ModeR = 0, d.OutputR = 30;
    d.MixR = 85;

    auto& m = p.Modu;
    m.Index = 1, m.Bypass = 0;
    m.ChOnOff = 1, m.ChDepth = 50, m.ChRate = 140, m.ChDelay = 14, m.ChFBack = 100, m.ChLFO = 2, m.ChMode = 4;
    m.ChSync = 0, m.ChHP = 1, m.ChDry = 100, m.ChWet = 70;
    m.TrOnOff = 0, m.TrMode = 1, m.TrLFO = 3, m.TrSync = 14, m.TrRate = 200, m.TrDepth = 80, m.TrDry = 0;
    m.TrWet = 100;

    auto& dl = p.Delay;
    // The one block set to bypass here; the others are all on.
    dl.Index = 1, dl.Bypass = 1;
    dl.Mode = 1, dl.Tails = 1, dl.SyncL = 0, dl.DelayL = 400, dl.SyncR = 14, dl.DelayR = 500, dl.LFO = 1;
    dl.Rate = 57, dl.Depth = 30, dl.Ducking = 0, dl.Attack = 20, dl.SwTime = 100, dl.Release = 150;
    dl.FBack = 40, dl.LP = 60, dl.HP = 10, dl.Dry = 100, dl.Wet = 35, dl.DuckAtt = 12;

    p.Reverb.Index = 1, p.Reverb.Bypass = 0;
    p.Reverb.Mode = 21, p.Reverb.Tails = 1, p.Reverb.Dry = 100, p.Reverb.Wet = 35, p.Reverb.Reverb = 60;

    im.Settings.StartFrom = 3;
    im.Settings.BPM = 120;
}

// The images callback writes plausibleUnit into the driver's link images. Main starts from these
// options too and changes only the connection state for screens without a unit.
WindowDriver::Options unitOptions()
{
    WindowDriver::Options options;
    options.images = [](link::LinkImages& im) { plausibleUnit(im); };
    return options;
}

// The window with the unit connected, its IR lists filled as the read-out ends
// and one edit made, so the save icon shows the modified mark.
struct Window {
    explicit Window(WindowDriver::Options options = unitOptions()) : driver(std::move(options))
    {
        // Without a unit the window stays as the driver built it; going on would call
        // showConnected and replace the waiting picture.
        if (driver.state().connState() == link::connNone)
            return;
        driver.window().screens().refreshIRLists();
        // The edit is made from the stored side: the bank's copy gets a MixR of 70 while the
        // working preset keeps the 80 from plausibleUnit, so the two differ.
        driver.state().withImages([](link::LinkImages& im) { im.PresetBank[im.CurPresetNo].Gate.MixR = 70; });
        driver.window().screens().showConnected();
        driver.settle();
    }
    WindowDriver driver;
};

// Writes the mode into the working preset first and only then clicks through to the IR page, so
// the page opens on the new mode. The screens below use the values 1 to 4. The click's result is
// not looked at here, because main notices a failed one by its count of reported failures.
void setIrMode(WindowDriver& d, link::Byte mode)
{
    d.state().withImages([mode](link::LinkImages& im) { im.Preset.IR.Index = mode; });
    d.click(QStringLiteral("RadioButton10"));
}

// Loads two takes into the tone matcher and matches them.
void matchTwoTakes(WindowDriver& d, const st::TempDir& dir)
{
    // Both takes are filtered from this same signal, so they differ only in their filter and their
    // level, 0.4 against 0.3. That difference is what the matcher has to find.
    const std::vector<double> source = st::noise(96000, 5);
    std::vector<double> dull = st::Biquad::highShelf(3000.0, -12.0, 48000).filter(source);
    for (double& v : dull)
        v *= 0.4;
    std::vector<double> bright = st::testEq(48000).filter(source);
    for (double& v : bright)
        v *= 0.3;
    // Both files have to be on disk before the buttons below load them.
    st::writeMono(dir / "DI take.wav", dull, 48000);
    st::writeMono(dir / "Reference cab.wav", bright, 48000);

    d.click(QStringLiteral("lyMenu"));
    d.click(QStringLiteral("btnToneMatcher"));
    // Both block size lists are set to the same entry before any file is loaded.
    d.find<QComboBox>(QStringLiteral("cmbSpec1BlockSize"))->setCurrentIndex(4);
    d.find<QComboBox>(QStringLiteral("cmbSpec2BlockSize"))->setCurrentIndex(4);
    // The path has to be in place before the click, as the file picker's answer is taken from
    // chosenOpenPath. The same field is then set again for the second file.
    d.services().chosenOpenPath = QString::fromStdString((dir / "DI take.wav").string());
    d.click(QStringLiteral("EditButton4"));
    d.services().chosenOpenPath = QString::fromStdString((dir / "Reference cab.wav").string());
    d.click(QStringLiteral("EditButton3"));
    d.click(QStringLiteral("Button16"));
    QElapsedTimer timer;
    timer.start();
    // The match goes on while this loop runs, so events have to be processed for the page to take
    // in the result and leave its busy state. The short sleep keeps the loop from spinning, and
    // after 30 seconds it ends whether or not the match is done.
    while (d.window().matcher()->busy() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // Shorter paths read better on the picture.
    d.find<QLineEdit>(QStringLiteral("edSpec1"))->setText(QStringLiteral("/home/player/recordings/DI take.wav"));
    d.find<QLineEdit>(QStringLiteral("edSpec2"))->setText(QStringLiteral("/home/player/recordings/Reference cab.wav"));
    d.settle();
}

// One picture: file is its name without the suffix and also the name given on the command line,
// reach brings a fresh, settled window to the page, and connected tells whether a unit is behind
// it.
struct Screen {
    const char* file;
    std::function<void(WindowDriver&)> reach;
    bool connected = true;
};

// The pictures in the order they are made. Main builds a new window for each entry, so every route
// starts from the same state and an entry can be moved, added or dropped without touching the
// others.
std::vector<Screen> screens()
{
    // The player's way to a screen: these controls clicked in turn.
    auto clicks = [](std::initializer_list<const char*> names) {
        // The names are copied into a vector because the array behind an initializer_list is gone
        // once the call to clicks ends, while the returned function runs much later. The pointers
        // themselves stay valid, as they point to string literals.
        return [list = std::vector<const char*>(names)](WindowDriver& d) {
            for (const char* name : list)
                d.click(QLatin1String(name));
        };
    };
    return {
        {"waiting", [](WindowDriver&) {}, false},
        {"recovery", [](WindowDriver& d) { d.window().screens().showRecoveryPage(); }, false},
        {"general", clicks({"RadioButton4"})},
        {"gate", clicks({"RadioButton9", "cbGateLink"})},  // with the link box lit
        {"ir_single", [](WindowDriver& d) { setIrMode(d, 1); }},
        {"ir_duo", [](WindowDriver& d) { setIrMode(d, 2); }},
        {"ir_quad", [](WindowDriver& d) { setIrMode(d, 3); }},
        {"ir_serial", [](WindowDriver& d) { setIrMode(d, 4); }},
        {"eq", clicks({"RadioButton11"})},
        {"dynamics", clicks({"RadioButton12"})},
        {"modulation", clicks({"RadioButton13"})},
        {"delay", clicks({"RadioButton14"})},
        {"delay_four_taps",
         [](WindowDriver& d) {
             // plausibleUnit sets Index to 1, which the plain delay picture shows; this one
             // changes it before the click so that the page opens with the other layout.
             d.state().withImages([](link::LinkImages& im) { im.Preset.Delay.Index = 2; });
             d.click(QStringLiteral("RadioButton14"));
         }},
        {"reverb", clicks({"RadioButton15"})},
        {"presets", clicks({"Rectangle222"})},
        {"settings_global", clicks({"Layout476"})},
        {"settings_footswitches", clicks({"Layout476", "RadioButton1"})},
        {"settings_midi", clicks({"Layout476", "RadioButton18"})},
        {"menu", clicks({"lyMenu"})},
        {"version", clicks({"Layout485"})},
        {"new_version_notice",
         [](WindowDriver& d) {
             // The notice is raised by handing the page a version and a text directly, so the
             // picture does not depend on a real version check.
             d.window().versionPage()->VersionCheckStep(QStringLiteral("1.60"),
                                                        QStringLiteral("Faster IR uploads and a fixed tap tempo."));
         }},
        {"sync_list", clicks({"RadioButton14", "Layout99"})},
        {"band_editor", clicks({"RadioButton11", "Layout742"})},
        {"rename", clicks({"Layout474"})},
        {"confirm", clicks({"Layout476", "CornerButton1"})},
        {"ir_format", clicks({"RadioButton10", "Rectangle239"})},  // the single IR page's FORMAT
        {"bluetooth_password", [](WindowDriver& d) { d.window().screens().showBlePasswordRequest(); }},
        {"close_request", [](WindowDriver& d) { d.window().close(); }},
        {"tone_matcher",
         [](WindowDriver& d) {
             // Being static, the folder is made when this entry first runs and removed only at
             // program exit, after the window that uses its files is gone.
             static const st::TempDir dir;  // the page keeps reading the files' names
             matchTwoTakes(d, dir);
         }},
        {"test_signal", clicks({"lyMenu", "btnToneMatcher", "Button17"})},
    };
}

}  // namespace

// Makes the pictures one after another. A failed one is reported on stderr and counted, and the
// rest are still made; the exit code is 1 if there was any failure, so a calling script can tell.
int main(int argc, char** argv)
{
    // Has to come before the QApplication, which chooses its platform plugin when it is
    // constructed. It also replaces a value already set in the environment, so no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The driver reports a control it cannot reach as a failure; count them.
    testing::InitGoogleTest(&argc, argv);
    // Read after QApplication and InitGoogleTest have taken their own options out of argv, so
    // argv[1] is the output folder. Without one the pictures go into the current folder.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Left empty when no names are given, and then every screen is made.
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);

    int failures = 0;
    for (const Screen& screen : screens()) {
        const QString name = QString::fromLatin1(screen.file);
        if (!only.isEmpty() && !only.contains(name))
            continue;
        // The connection state is set before the window is built, because Window's constructor
        // reads it to decide whether to show the unit.
        WindowDriver::Options options = unitOptions();
        if (!screen.connected)
            options.connState = link::connNone;
        Window window(std::move(options));
        // Checks made outside a TEST are recorded in googletest's ad hoc result. Its count is
        // taken after the window is built, so a higher count later means that reach or settle
        // reported a failure for this very screen, even when earlier screens had failed.
        const int before = testing::UnitTest::GetInstance()->ad_hoc_test_result().total_part_count();
        screen.reach(window.driver);
        window.driver.settle();
        const bool reached = testing::UnitTest::GetInstance()->ad_hoc_test_result().total_part_count() == before;
        const QString file = out.filePath(name + QStringLiteral(".png"));
        // The order matters: a page that was not reached is never saved, so no picture of the
        // wrong page is written under this name. The message can then tell the two cases apart by
        // reached alone.
        if (!reached || !window.driver.grab().save(file)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file), reached ? "cannot write" : "not reached");
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
