// Renders the effect pages offscreen into PNG files, for the
// documentation: pages_screens <output folder>.

#include "editor/effects/EditorView.h"
#include "editor/presets/PresetOperations.h"
#include "editor/settings/SettingsPage.h"
#include "link/core/LinkState.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QStackedWidget>

#include <cstdio>

// Fills a LinkState by hand with a made-up preset, builds an EditorView on it and saves one
// picture per page; no device is involved. The view only reads the state, so the images must be
// complete before showConnectedPreset() and each RefreshPage(). The effect pages are saved first,
// then the preset list and the settings page, whose widgets are created late because only those
// two pictures need them. A failed save does not stop the run, but it makes the exit code 1.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current folder. The folder is not created here,
    // so a missing one makes the saves fail.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    irr::link::LinkState state;
    // A plausible preset: levels a little apart, a gate on with two different columns,
    // the IR block and the delay bypassed so both circle colours show.
    state.withImages([](irr::link::LinkImages& im) {
        auto& p = im.Preset;
        p.General.InputLevel[0] = 30 + 4;
        p.General.InputLevel[1] = 30 + 4;
        p.General.OutputLevel[0] = 30 - 6;
        p.General.OutputLevel[1] = 30 - 3;
        p.Gate.Index = 1;
        p.Gate.Bypass = 0;
        p.Gate.TresholdL = 62, p.Gate.HoldL = 20, p.Gate.ReleaseL = 15, p.Gate.MixL = 100;
        p.Gate.TresholdR = 55, p.Gate.HoldR = 35, p.Gate.ReleaseR = 10, p.Gate.MixR = 80;
        p.IR.Index = 1;
        p.IR.Bypass = 1;
        p.Delay.Index = 1;
        p.Delay.Bypass = 1;
        auto& dl = p.Delay;
        dl.Mode = 1, dl.Tails = 1, dl.SyncL = 0, dl.DelayL = 400, dl.SyncR = 14, dl.DelayR = 500, dl.LFO = 1;
        dl.Rate = 57, dl.Depth = 30, dl.Ducking = 0, dl.Attack = 20, dl.SwTime = 100, dl.Release = 150;
        dl.FBack = 40, dl.LP = 60, dl.HP = 10, dl.Dry = 100, dl.Wet = 35, dl.DuckAtt = 12;
        auto& d = p.Dyn;
        d.Index = 1;
        d.Bypass = 0;
        d.TresholdL = 36, d.AttackL = 12, d.ReleaseL = 15, d.RatioL = 4, d.DecayL = 40, d.ModeL = 1, d.OutputL = 33;
        d.MixL = 100;
        d.TresholdR = 28, d.AttackR = 20, d.ReleaseR = 25, d.RatioR = 6, d.DecayR = 55, d.ModeR = 0, d.OutputR = 30;
        d.MixR = 85;
        auto& m = p.Modu;
        m.Index = 1;
        m.Bypass = 0;
        m.ChOnOff = 1, m.ChDepth = 50, m.ChRate = 140, m.ChDelay = 14, m.ChFBack = 100, m.ChLFO = 2, m.ChMode = 4;
        m.ChSync = 0, m.ChHP = 1, m.ChDry = 100, m.ChWet = 70;
        m.TrOnOff = 0, m.TrMode = 1, m.TrLFO = 3, m.TrSync = 14, m.TrRate = 200, m.TrDepth = 80, m.TrDry = 0;
        m.TrWet = 100;
        p.Reverb.Index = 1;
        p.Reverb.Bypass = 0;
        p.Reverb.Mode = 9, p.Reverb.Tails = 1, p.Reverb.Dry = 100, p.Reverb.Wet = 35, p.Reverb.Reverb = 60;
        // EQ: a low cut, a few bends and a high cut per output, the right a little brighter.
        auto& eq = p.EQ;
        eq.Index = 1;
        eq.Bypass = 0;
        eq.Level[0] = 15 + 2, eq.Level[1] = 15 - 1, eq.Mix[0] = 100, eq.Mix[1] = 90;
        // The ten bands are two groups of five, one per output. Frequency, type and Q repeat
        // through b % 5, while the gains have ten entries of their own: band 7 takes 800 from
        // freqs[2] but 100 from gains[7].
        const std::uint16_t freqs[5] = {80, 250, 800, 3150, 9000};
        const irr::link::Byte types[5] = {2, 5, 0, 0, 1};
        const irr::link::Byte qs[5] = {7, 7, 14, 20, 7};
        const irr::link::Byte gains[10] = {120, 150, 95, 140, 120, 120, 145, 100, 165, 120};
        for (int b = 0; b < 10; ++b) {
            eq.Freq[b] = freqs[b % 5];
            eq.Types[b] = types[b % 5];
            eq.Q[b] = qs[b % 5];
            eq.Gain[b] = gains[b];
        }
        // The copy is taken after every field above is set, so the bank entry and the preset in
        // use differ in a single byte: MixR is 70 in the bank and 80 in use.
        im.PresetBank[0] = p;
        im.PresetBank[0].Gate.MixR = 70;  // one edit not yet stored
    });
    state.UIUpdating.store(false);

    irr::editor::EditorView view(state);
    view.showConnectedPreset();
    // The two version labels are looked up by name and skipped if the view has none, so a renamed
    // label costs only its text.
    if (auto* fw = view.findChild<QLabel*>(QStringLiteral("lbFW")))
        fw->setText(QStringLiteral("FW: 1.52"));
    if (auto* sw = view.findChild<QLabel*>(QStringLiteral("lbSW")))
        sw->setText(QStringLiteral("SW: 1.50"));
    view.show();

    bool ok = true;
    // Each pair is a page number as RefreshPage() takes it and the picture's name. Number 2 is not
    // in the list, so no picture is made for it.
    for (const auto& [page, file] : {std::pair{0, "general.png"}, std::pair{1, "gate.png"}, std::pair{3, "eq.png"},
                                     std::pair{4, "dynamics.png"}, std::pair{5, "modulation.png"},
                                     std::pair{6, "delay.png"}, std::pair{7, "reverb.png"}}) {
        view.RefreshPage(page);
        // Pending layout and paint events have to run before grab(), or the picture could show the
        // page before its new values are laid out.
        app.processEvents();
        // save() stands on the left of && so that it runs even after an earlier failure; the other
        // way round, the first failure would skip the remaining pictures.
        ok = view.grab().save(out.filePath(QString::fromLatin1(file))) && ok;
    }
    // The preset list as the read-out fills it, and the global settings page.
    auto* presets = new irr::editor::PresetOperations(state, view, {}, &view);
    static const char* const kNames[] = {"CLEAN", "CRUNCH", "LEAD + DELAY", "AMBIENT", "BASS DI", "ACOUSTIC"};
    // The six names repeat over the 128 rows, so row 7 reads "7: CRUNCH". The loop relies on the
    // list having all its rows already, as item() returns null for a missing one.
    for (int n = 0; n < 128; ++n)
        presets->list()->item(n)->setText(QStringLiteral("%1: %2").arg(n).arg(QString::fromLatin1(kNames[n % 6])));
    presets->list()->setCurrentRow(3);
    view.tabControl1()->setCurrentWidget(view.page(QStringLiteral("tabPresetsList")));
    app.processEvents();
    ok = view.grab().save(out.filePath(QStringLiteral("presets.png"))) && ok;
    // These values go in before the settings page is created and refreshed, since the refresh
    // takes what it shows from the state.
    state.withImages([](irr::link::LinkImages& im) {
        im.Settings.StartFrom = 3;
        im.Settings.BTPassAct = 1;
        im.Settings.BTPass = 0x5A3C ^ 1234;
    });
    auto* settings = new irr::editor::SettingsPage(state, view.tabControl1(), view.page(QStringLiteral("tabSettings")));
    settings->RefreshSettingsPage();
    app.processEvents();
    ok = view.grab().save(out.filePath(QStringLiteral("settings.png"))) && ok;

    // One message covers all pictures; it names the absolute folder because the argument may be
    // relative.
    if (!ok)
        std::fprintf(stderr, "could not write the screenshots to %s\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
