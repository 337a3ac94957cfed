// A seeded random player against the USB task and the simulated unit: short
// sequences of what a player does (select, knob edits, store, rename, copy and
// paste, the three resets, backup export and import, IR delete and export,
// unplug and plug) at random moments, also while a job runs, with faults of
// the unit (silence, short and refused reports, an unplug half-way) in the
// same alphabet. Wrong answers are left out over USB: a block or name reply
// is 64 bare bytes that name no request, so nothing could tell one apart.
//
// At every quiet point the editor's images, names and IR table are the
// unit's, or something the player saw said why not (a failure screen, a job's
// message, the waiting screen); the player then plugs the unit in again and
// goes on. A failing seed prints its sequence; RANDOM_PLAYER_SEED=n replays one.

#include "editor/connection/BackupScreens.h"
#include "editor/shell/DesktopPage.h"
#include "editor/effects/EditorView.h"
#include "editor/presets/OneIrBackup.h"
#include "editor/presets/PresetOperations.h"
#include "link/core/WireCodes.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/jobs/PresetBackup.h"
#include "support/TempDir.h"
#include "support/UsbTaskRig.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <thread>

namespace irr::editor {
namespace {

using link::Byte;
using link::Millis;
using sim::UiCall;
using namespace std::chrono_literals;

enum class Act {
    Select, Edit, EditSettings, Save, Rename, Copy, Paste, ResetPreset, ResetAll, ResetSettings,
    Export, Import, IrDelete, IrExport, Replug, Fault, Quiet,
};

const char* name(Act a)
{
    static constexpr const char* names[] = {"select", "edit", "edit-settings", "save", "rename", "copy", "paste",
                                            "reset-preset", "reset-all", "reset-settings", "export", "import",
                                            "ir-delete", "ir-export", "replug", "fault", "quiet"};
    return names[static_cast<int>(a)];
}

// How often each action is drawn.
constexpr std::pair<Act, int> kWeights[] = {
    {Act::Select, 12}, {Act::Edit, 20}, {Act::EditSettings, 4}, {Act::Save, 8}, {Act::Rename, 5},
    {Act::Copy, 4}, {Act::Paste, 4}, {Act::ResetPreset, 2}, {Act::ResetAll, 1}, {Act::ResetSettings, 2},
    {Act::Export, 2}, {Act::Import, 2}, {Act::IrDelete, 3}, {Act::IrExport, 2}, {Act::Replug, 2},
    {Act::Fault, 3}, {Act::Quiet, 10},
};

struct Step {
    Act act;
    int a = 0;  // preset, slot, byte value or fault kind
    int b = 0;  // field, reports the fault lasts
};

std::string describe(const Step& s)
{
    std::ostringstream out;
    out << name(s.act);
    if (s.act == Act::Fault) {
        static constexpr const char* kinds[] = {"silent", "short", "nak", "unplug"};
        out << "(" << kinds[s.a] << " x" << s.b << ")";
    } else if (s.act != Act::Quiet && s.act != Act::Replug && s.act != Act::Copy && s.act != Act::Save) {
        out << "(" << s.a << "," << s.b << ")";
    }
    return out.str();
}

std::vector<Step> sequenceFor(std::uint32_t seed, int length)
{
    std::mt19937 rng(seed);
    int total = 0;
    for (const auto& [act, w] : kWeights)
        total += w;
    std::vector<Step> out;
    for (int i = 0; i < length; ++i) {
        int pick = std::uniform_int_distribution<int>(0, total - 1)(rng);
        Act act = Act::Quiet;
        for (const auto& [a, w] : kWeights) {
            if (pick < w) {
                act = a;
                break;
            }
            pick -= w;
        }
        Step s{act};
        switch (act) {
        case Act::Select: s.a = std::uniform_int_distribution<int>(0, link::kPresetCount - 1)(rng); break;
        case Act::Edit:
        case Act::EditSettings:
        case Act::Rename:
            s.a = std::uniform_int_distribution<int>(0, 100)(rng);
            s.b = std::uniform_int_distribution<int>(0, 3)(rng);
            break;
        case Act::IrDelete:
        case Act::IrExport: s.a = std::uniform_int_distribution<int>(0, 7)(rng); break;
        case Act::Fault:
            s.a = std::uniform_int_distribution<int>(0, 3)(rng);
            s.b = std::uniform_int_distribution<int>(1, 3)(rng);
            break;
        default: break;
        }
        out.push_back(s);
    }
    return out;
}

std::string describe(const std::vector<Step>& steps)
{
    std::string out;
    for (const Step& s : steps)
        out += (out.empty() ? "" : " ") + describe(s);
    return out;
}

// One player's session: a fresh unit, task and editor.
class Session : public sim::UsbTaskRig {
public:
    Session()
    {
        timing = sim::widgetUsbTiming();
        timing.replyShort = Millis{150};
        timing.replyPCMap = Millis{150};
        timing.replyIRSave = Millis{300};
        timing.replyIRDelete = Millis{150};
        timing.replyIRBlock = Millis{150};
        for (int slot = 0; slot < 8; ++slot) {
            std::vector<Byte> image(link::kIRSlotImageSize, 0);
            image[0] = static_cast<Byte>(slot + 1);
            image[64512] = 0x22;
            image[64513] = static_cast<Byte>('A' + slot);
            unit.storeSlotImage(slot, image);
        }
        unit.withData([](sim::UnitData& d) {
            for (auto& preset : d.bank) {
                auto b = preset.bytes();
                b[link::backup::kIRModeByte] = 1;
                for (std::size_t slotByte : link::backup::kSlotBytes)
                    b[slotByte] = 2;
            }
            d.live = d.bank[d.current];
        });
        start(irJobs, /*startUpOver=*/false);
        view = std::make_unique<EditorView>(state);
        ops = new PresetOperations(state, *view, PresetHost{}, view.get());
        desktop = std::make_unique<DesktopPage>(0);  // the page that holds the backup tiles and the thin bar
        BackupServices services;
        services.chooseSaveFile = [this](const QString&, const QString&) { return exportPath(); };
        services.chooseOpenFile = [this](const QString&) { return importPath; };
        backup = new BackupScreens(std::shared_ptr<link::LinkState>(std::shared_ptr<void>{}, &state), desktop.get(),
                                   services);
        importPath = QString::fromStdString(importFile().string());
        ui.setExportChoice((dir.path() / "ir.wav").string());
    }
    ~Session() { stop(); }

    bool readOut() { return endStartUpAndPlugIn(10s); }

    QString exportPath() { return QString::fromStdString((dir.path() / ("out" + std::to_string(++exports) + ".bkp")).string()); }

    std::filesystem::path importFile() { return writeOneIrBackup(dir, 'Z'); }

    // Until the queue is empty, no pass runs and no change waits, or the
    // changes have waited long enough to count as not sent (a held link).
    bool waitQuiet()
    {
        int settledFor = 0;
        for (int i = 0; i < 20000; ++i) {
            QCoreApplication::processEvents();
            if (state.commandsIdle() && state.PoolReady.load()) {
                if (!state.workWaiting(true) || ++settledFor > 300)
                    return true;
            } else {
                settledFor = 0;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Messages the player has seen: failure screens, job messages, the waiting screen.
    int messages() const
    {
        return ui.count(UiCall::ReadoutFailed) + ui.count(UiCall::BackupFailed) + ui.count(UiCall::IRJobFailed)
            + ui.count(UiCall::Splash);
    }

    // What differs between the editor and the unit, empty when nothing does.
    std::string difference() const
    {
        const sim::UnitData u = unit.data();
        return state.withImages([&](const link::LinkImages& im) -> std::string {
            if (im.CurPresetNo != u.current)
                return "current preset " + std::to_string(im.CurPresetNo) + " vs " + std::to_string(u.current);
            if (im.Preset != u.live)
                return "edit buffer of preset " + std::to_string(im.CurPresetNo);
            for (int n = 0; n < link::kPresetCount; ++n)
                if (im.PresetBank[static_cast<std::size_t>(n)] != u.bank[static_cast<std::size_t>(n)])
                    return "stored preset " + std::to_string(n);
            for (int slot = 0; slot < link::kIRSlotCount; ++slot)
                if (im.IRNames[static_cast<std::size_t>(slot)] != u.irNames[static_cast<std::size_t>(slot)])
                    return "IR name of slot " + std::to_string(slot) + " ('" + im.irNameText(slot) + "' vs '"
                        + std::string(reinterpret_cast<const char*>(u.irNames[static_cast<std::size_t>(slot)].data()))
                        + "')";
            if (std::memcmp(im.Settings.bytes().data(), u.settings.bytes().data(), link::kSettingsFrameBytes) != 0
                || std::memcmp(im.Settings.MIDIRemapArray, u.settings.MIDIRemapArray, link::kPCMapSize) != 0)
                return "settings";
            return {};
        });
    }

    void clearFault()
    {
        unit.setReplyFault(sim::ReplyFault::None);
        unit.setFaultFilter({});
        unit.unplugAfterReports(0);
    }

    // Unplugs and plugs the unit in again; true once it is read out anew.
    bool replug()
    {
        clearFault();
        const int connects = ui.count(UiCall::Connected);
        if (unit.pluggedIn())
            unit.unplug();
        // The task notices on its next look at the bus (a fault may have unplugged it already).
        for (int i = 0; i < 10000 && state.connState() != link::connNone; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        if (state.connState() != link::connNone)
            return false;
        unit.plugIn();
        return ui.waitFor(UiCall::Connected, connects + 1, 20s) && waitQuiet();
    }

    void act(const Step& s)
    {
        switch (s.act) {
        case Act::Select:
            ops->list()->setCurrentRow(s.a);
            ops->lbBankListDblClick();
            break;
        case Act::Edit:
            state.withImages([&](link::LinkImages& im) {
                const Byte v = static_cast<Byte>(s.a);
                switch (s.b) {
                case 0: im.Preset.Gate.MixR = v; break;
                case 1: im.Preset.Gate.MixL = v; break;
                case 2: im.Preset.Reverb.Wet = v; break;
                default: im.Preset.Delay.Wet = v; break;
                }
            });
            break;
        case Act::EditSettings:
            state.withImages([&](link::LinkImages& im) { im.Settings.MIDIChannel = static_cast<Byte>(s.a % 17); });
            break;
        case Act::Save: ops->saveClick(); break;
        case Act::Rename:
            ops->renameClick();
            ops->renamePage()->findChild<QLineEdit*>(QStringLiteral("edBankName"))->setText(
                QStringLiteral("NAME %1").arg(s.a));
            ops->confirmRenameClick();
            break;
        case Act::Copy: ops->copyClick(); break;
        case Act::Paste: ops->pasteClick(); break;
        case Act::ResetPreset:
        case Act::ResetAll:
        case Act::ResetSettings:
            if (s.act == Act::ResetPreset)
                ops->resetPresetClick();
            else if (s.act == Act::ResetAll)
                ops->resetAllPresetsClick();
            else
                ops->resetSettingsClick();
            ops->lyConfirmClick();
            break;
        case Act::Export: backup->btnExportClick(); break;
        case Act::Import: backup->btnImportClick(); break;
        case Act::IrDelete: state.queue(link::pcDeleteIR, static_cast<Byte>(s.a)); break;
        case Act::IrExport: state.queue(link::pcExportIR, static_cast<Byte>(s.a), 0, "slot.wav"); break;
        case Act::Replug: break;  // the driver does it
        case Act::Fault: {
            static constexpr sim::ReplyFault kinds[] = {sim::ReplyFault::Silent, sim::ReplyFault::Short,
                                                         sim::ReplyFault::Nak};
            if (s.a == 3) {
                unit.unplugAfterReports(s.b);
                break;
            }
            auto left = std::make_shared<std::atomic<int>>(s.b);
            unit.setReplyFault(kinds[s.a]);
            unit.setFaultFilter([left](const sim::Report&) { return left->fetch_sub(1) > 0; });
            break;
        }
        case Act::Quiet: break;
        }
    }

    std::vector<double> nData = std::vector<double>(48000, 0.0);
    link::PresetBackupJobs backupJobs;
    link::IrLibraryJobs irJobs{nData, &backupJobs};
    std::unique_ptr<EditorView> view;
    std::unique_ptr<QWidget> desktop;
    PresetOperations* ops = nullptr;
    BackupScreens* backup = nullptr;
    QString importPath;
    int exports = 0;
    sim::TempDir dir{"player"};
};

// Plays one sequence; the failure text, or empty when the editor and the unit
// stayed equal (or a message said why not) at every quiet point.
std::string play(const std::vector<Step>& steps)
{
    Session s;
    if (!s.readOut())
        return "the first read-out did not end";
    int messagesAtFault = -1;  // messages seen when the last fault was injected; -1 none pending
    auto quietPoint = [&](std::size_t at) -> std::string {
        if (!s.waitQuiet())
            return "never quiet after step " + std::to_string(at);
        const bool linked = s.state.connState() == link::connUsb;
        const std::string diff = linked ? s.difference() : std::string();
        if (messagesAtFault >= 0) {
            // A fault: the editor is the unit's, or the player was told.
            if ((!diff.empty() || !linked) && s.messages() == messagesAtFault)
                return "after a fault, at step " + std::to_string(at) + ": " + (linked ? diff : "link down")
                    + " and no message";
            messagesAtFault = -1;
            if (!s.replug())
                return "could not read the unit anew after step " + std::to_string(at);
            return {};
        }
        if (!linked)
            return "link down without a fault at step " + std::to_string(at);
        if (!diff.empty())
            return "at step " + std::to_string(at) + ": " + diff + " differs";
        return {};
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.act == Act::Fault && messagesAtFault < 0)
            messagesAtFault = s.messages();
        s.act(step);
        if (step.act == Act::Quiet || step.act == Act::Replug) {
            if (std::string failed = quietPoint(i); !failed.empty())
                return failed;
            if (step.act == Act::Replug && !s.replug())
                return "could not read the unit anew at step " + std::to_string(i);
        }
    }
    return quietPoint(steps.size());
}

// What the seeds found before their faults were mended (length 12):
//   4, 25  a block or select frame the unit refused was counted as sent
//   11, 40 a store queued behind a preset reset carried the old values over it
//   37     a paste from a preset whose reset was still waiting
//   44, 48 a store or rename queued behind an import of the same preset
//   8      (garbage answers, since left out) a wrong store answer named a slot
//          the IR never went to
TEST(RandomPlayer, EditorAndUnitStayEqualOrThePlayerIsTold)
{
    constexpr int kLength = 12;
    std::vector<std::uint32_t> seeds;
    if (const char* one = std::getenv("RANDOM_PLAYER_SEED")) {
        seeds.push_back(static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10)));
    } else {
        const char* count = std::getenv("RANDOM_PLAYER_SEQUENCES");
        const int n = count ? std::atoi(count) : 200;
        for (int i = 1; i <= n; ++i)
            seeds.push_back(static_cast<std::uint32_t>(i));
    }
    int failures = 0;
    for (std::uint32_t seed : seeds) {
        const std::vector<Step> steps = sequenceFor(seed, kLength);
        const std::string failed = play(steps);
        if (!failed.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ": " << failed << "\n  sequence: " << describe(steps)
                          << "\n  replay: RANDOM_PLAYER_SEED=" << seed;
            if (failures >= 5)
                break;
        }
    }
}

}  // namespace
}  // namespace irr::editor
