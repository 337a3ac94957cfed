/*
 * Draws sequences of player actions from a seed, plays them on the editor's own objects against a
 * USB task and a simulated unit, and reports the first check that fails as text. play gives the
 * unit fresh data and waits for its read-out, runScript fires the actions from timers into
 * perform, and quietCheck compares both sides at each quiet point it can use and once more at the
 * end. A hook on the UI events notes failure screens and export files while actions run; what it
 * shares with the checks is atomic or under exportsMutex_. Each check that passes ends in settle,
 * which moves the marks from which the next one counts messages and reports.
 */
#include "RandomPlayer.h"

#include "editor/widgets/SlidePanel.h"
#include "editor/wiring/ImportedRecordCheck.h"
#include "link/core/Command.h"
#include "link/core/WireCodes.h"
#include "signal/SignalLibrary.h"
#include "support/PatternBytes.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace irr::sim {

using namespace std::chrono_literals;
using link::Byte;

namespace {

// Rename carries an index into this list, drawn over its whole length, so adding a name changes
// what existing seeds play.
const char* const kNames[] = {"CLEAN", "LEAD 2", "CRUNCH_B", "AMBIENT+", "X"};

// What counts as a message the player was shown: the waiting screen after
// the link ended, and every failure text of the read-out and the jobs.
bool isMessage(UiCall call)
{
    switch (call) {
    case UiCall::Splash:
    case UiCall::ReadoutFailed:
    case UiCall::UsbAccessProblem:
    case UiCall::IRJobFailed:
    case UiCall::FirmwareFailed:
    case UiCall::BackupFailed:
    case UiCall::RereadFailed: return true;
    // A new kind of failure call has to join the list above, or quietCheck will take that failure
    // for silence.
    default: return false;
    }
}

bool isFault(Act a)
{
    // Plug is left out because it only restores the link. drawSequence gives every act named here
    // an argument of 1 to 4, so a change to this list also shifts the later draws of a seed.
    return a == Act::FaultSilent || a == Act::FaultShort || a == Act::FaultNak || a == Act::FaultDuplicate
        || a == Act::FaultStoreNoise || a == Act::FaultUnplug || a == Act::Unplug;
}

std::vector<Byte> slotImageFor(std::uint32_t seed, const std::string& name)
{
    // The pattern fills the whole image first, then the marker and the name overwrite its tail.
    // Zeroing the tail before the copy is what ends the name, and the copy has no bound, so a name
    // must be shorter than the room from byte 64513 on.
    std::vector<Byte> image = patternBytes(link::kIRSlotImageSize, seed, 11);
    image[64512] = 0x22;
    std::fill(image.begin() + 64513, image.end(), Byte{0});
    std::copy(name.begin(), name.end(), image.begin() + 64513);
    return image;
}

}  // namespace

const char* toString(Act act)
{
    // There is no default case, so a compiler can warn when a new act has no text here.
    switch (act) {
    case Act::Select: return "select";
    case Act::Step: return "step";
    case Act::Edit: return "edit";
    case Act::EditSettings: return "edit-settings";
    case Act::Save: return "save";
    case Act::Rename: return "rename";
    case Act::Copy: return "copy";
    case Act::Paste: return "paste";
    case Act::ResetPreset: return "reset-preset";
    case Act::ResetAll: return "reset-all";
    case Act::ResetSettings: return "reset-settings";
    case Act::IrAdd: return "ir-add";
    case Act::IrDelete: return "ir-delete";
    case Act::IrExport: return "ir-export";
    case Act::BackupExport: return "backup-export";
    case Act::BackupImport: return "backup-import";
    case Act::BackupImportBad: return "backup-import-bad";
    case Act::Unplug: return "unplug";
    case Act::Plug: return "plug";
    case Act::FaultSilent: return "fault-silent";
    case Act::FaultShort: return "fault-short";
    case Act::FaultNak: return "fault-nak";
    case Act::FaultDuplicate: return "fault-duplicate";
    case Act::FaultStoreNoise: return "fault-store-noise";
    case Act::FaultUnplug: return "fault-unplug";
    case Act::Quiet: return "quiet";
    }
    return "?";
}

std::string describe(const Action& a)
{
    // An edit with argument 130 that is followed at once reads "edit(130) +0ms".
    std::ostringstream s;
    s << toString(a.act) << '(' << a.arg << ") +" << a.gapMs << "ms";
    return s.str();
}

std::string describe(const std::vector<Action>& sequence)
{
    std::string out;
    for (std::size_t i = 0; i < sequence.size(); ++i)
        out += "  " + std::to_string(i) + ": " + describe(sequence[i]) + "\n";
    return out;
}

std::vector<Action> drawSequence(std::uint32_t seed, const Alphabet& alphabet)
{
    // One generator feeds every draw in a fixed order: the length, then act, argument and gap for
    // each action. An extra draw anywhere changes the rest of the sequence. The standard does not
    // fix how uniform_int_distribution maps its numbers, so a seed may play differently with
    // another standard library.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int length = pick(alphabet.minLength, alphabet.maxLength);
    std::vector<Action> out;
    for (int i = 0; i < length; ++i) {
        Action a;
        // The alphabet needs at least one act, since an empty list would ask for a number between
        // 0 and -1.
        a.act = alphabet.acts[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.acts.size()) - 1))];
        switch (a.act) {
        // Mostly a few presets, so actions on them meet again; now and then any.
        case Act::Select: a.arg = pick(0, 3) ? pick(0, 12) : pick(0, link::kPresetCount - 1); break;
        case Act::Step: a.arg = pick(0, 1); break;
        // Field and value share one number, field * 64 + value: 130 is field 2 with value 2.
        // perform takes it apart again with the same 64.
        case Act::Edit: a.arg = pick(0, 6 * 64 - 1); break;  // field and value
        case Act::EditSettings: a.arg = pick(0, 16); break;
        case Act::Rename: a.arg = pick(0, static_cast<int>(std::size(kNames)) - 1); break;
        case Act::IrDelete:
        // The range covers the twelve slots startSequence goes through, among them 2, 5, 8 and 11,
        // where it stores no image.
        case Act::IrExport: a.arg = pick(0, 11); break;
        // For a fault this is how many requests it hits, or for FaultUnplug a third of the reports
        // until the cable goes. Other acts get 0 without using up a draw.
        default: a.arg = isFault(a.act) ? pick(1, 4) : 0; break;
        }
        // Half the actions follow at once (inside whatever runs), the rest after a player's pause.
        a.gapMs = pick(0, 1) ? 0 : pick(1, 40);
        out.push_back(a);
    }
    // Ends on a quiet point, so the last actions are checked like those before them.
    out.push_back({Act::Quiet, 0, 0});
    return out;
}

// The jobs form a chain: irJobs_ is given firmware_, which is given backup_, so start() is handed
// only the first of them. The editor is built before the task starts.
PlayerBench::PlayerBench()
    : noise_(48000, 0.0),
      backup_(nullptr, editor::importedRecordProblem),
      firmware_({}, &backup_),
      irJobs_(noise_, &firmware_)
{
    // Short bounds, so a silent unit costs little: the simulated unit answers
    // at once, also in a sanitized build.
    timing = widgetUsbTiming();
    timing.replyShort = timing.replyPCMap = link::Millis{150};
    timing.replyIRSave = timing.replyIRDelete = timing.replyIRBlock = link::Millis{150};
    wave_ = dir_.path() / "cab.wav";
    std::vector<double> ir(3000);
    const auto raw = patternBytes(ir.size(), 7, 3);
    // Bytes 0 to 255 map onto -1 to 1, and the factor e lost every 400 samples makes the noise
    // fade like an impulse response: at sample 2000 about 0.007 of the level is left.
    for (std::size_t i = 0; i < ir.size(); ++i)
        ir[i] = (raw[i] / 127.5 - 1.0) * std::exp(-static_cast<double>(i) / 400.0);
    signal::xSaveWave32bit(wave_, ir, 48000);

    // A single-IR backup of a preset no sequence holds otherwise, with values
    // the pages could have written (the import checks them).
    link::TPresetConfig record{};
    record.General.Version = 1;
    record.General.InputLevel[0] = record.General.InputLevel[1] = 30;
    record.General.OutputLevel[0] = record.General.OutputLevel[1] = 24;
    record.Gate.TresholdL = 40;
    record.Gate.MixR = 90;
    record.EQ.Level[0] = record.EQ.Level[1] = 15;
    for (int b = 0; b < 10; ++b) {
        record.EQ.Freq[b] = static_cast<std::uint16_t>(200 * (b + 1));
        record.EQ.Q[b] = 5;
        record.EQ.Gain[b] = 110;
    }
    record.Dyn.RatioL = record.Dyn.RatioR = 2;
    record.Dyn.OutputL = 30;
    record.setNameText("IMPORTED");
    auto recordBytes = record.bytes();
    recordBytes[link::backup::kIRModeByte] = 1;
    // The file is the record's bytes with one slot image straight behind them, and nothing in
    // front.
    std::vector<Byte> file(recordBytes.begin(), recordBytes.end());
    const auto image = slotImageFor(40, "Imported cab");
    file.insert(file.end(), image.begin(), image.end());
    backupFile_ = dir_.write("import.bkp", file);

    // A record no page would write: a gate threshold past its range.
    record.Gate.TresholdL = 0xFF;
    // rangeBreach searches for this 0xFF to learn whether the record got through. An edit cannot
    // produce it, as perform writes thresholds of 63 at most.
    auto badBytes = record.bytes();
    std::vector<Byte> badFile(badBytes.begin(), badBytes.end());
    badFile.insert(badFile.end(), image.begin(), image.end());
    badBackupFile_ = dir_.write("bad.bkp", badFile);

    // The hook sees events while actions are still running, so it only takes notes and leaves the
    // judging to quietCheck.
    ui.setHook([this](const UiEvent& e) {
        if (e.call == UiCall::ReadoutFailed || e.call == UiCall::RereadFailed) {
            std::size_t none = kNoReport;
            // The exchange succeeds only while no failure is noted, so the mark stays at the first
            // one since settle. A later failure must not move it forward, or staleSends would
            // overlook frames sent between the two.
            rereadFailedAt_.compare_exchange_strong(none, unit.reportCount());
            covered_ = true;  // the failure screen lies over the editor until the unit is read anew
        }
        if (e.call == UiCall::Connected)
            covered_ = false;
        // The IR export's dialog opens when its job runs: each gets a file of its own.
        if (e.call != UiCall::IRExportDialog)
            return;
        std::lock_guard lock(exportsMutex_);
        // The counter is shared with the preset exports and never set back, so a file left by an
        // earlier sequence cannot pass for the one awaited now.
        const auto path = dir_.path() / ("ir" + std::to_string(++exportCounter_) + ".wav");
        // The event count is kept with the path so that only messages shown after this point can
        // excuse a missing file.
        exportsAwaited_.emplace_back(path, ui.events().size());
        ui.setExportChoice(path.string());
    });
    buildEditor();
    start(irJobs_, /*startUpOver=*/true);
}

PlayerBench::~PlayerBench()
{
    // The task has to end here, while the jobs and the members the hook uses still exist: a
    // derived class loses its members before the base class's destructor runs.
    stop();
}

void PlayerBench::buildEditor()
{
    view_ = std::make_unique<editor::EditorView>(state);
    ops_ = new editor::PresetOperations(state, *view_, editor::PresetHost{}, view_.get());
    irMemory_ = new irtools::IrMemory(state, view_.get());
    irtools::IrMemoryServices irServices;
    // Stands in for the file dialog, so an IR add always picks the wave written by the
    // constructor.
    irServices.chooseOpenFiles = [this](QWidget*, const QString&) {
        return QStringList{QString::fromStdString(wave_.string())};
    };
    irMemory_->setServices(irServices);
    irList_ = std::make_unique<QListWidget>();
    // perform selects rows by slot number and uses the item without a null check, so the list
    // needs a row for each slot that can be drawn.
    for (int s = 0; s < link::kIRSlotCount; ++s)
        irList_->addItem(QString::number(s) + QStringLiteral(": CAB"));

    // The part of tabDesktop the backup buttons live on, as the window builds it.
    desktop_ = std::make_unique<QWidget>();
    (new QProgressBar(desktop_.get()))->setObjectName(QStringLiteral("pbMain"));
    auto* drawer = new editor::SlidePanel(editor::SlidePanel::Edge::Right, QRect(0, 0, 200, 300), 0, desktop_.get());
    drawer->setObjectName(QStringLiteral("MultiView1"));
    for (const char* name : {"btnExport", "btnImport"})
        (new QPushButton(drawer))->setObjectName(QString::fromLatin1(name));
    editor::BackupServices backupServices;
    // Choosing a file here is a promise: the path is noted, and quietCheck wants either the file
    // or a message shown since.
    backupServices.chooseSaveFile = [this](const QString&, const QString&) {
        std::lock_guard lock(exportsMutex_);
        const auto path = dir_.path() / ("preset" + std::to_string(++exportCounter_) + ".bkp");
        exportsAwaited_.emplace_back(path, ui.events().size());
        return QString::fromStdString(path.string());
    };
    // importBad_ is read when the dialog would open, and perform sets it only for the length of
    // the click, so the choice has to be made inside that click.
    backupServices.chooseOpenFile = [this](const QString&) {
        return QString::fromStdString((importBad_ ? badBackupFile_ : backupFile_).string());
    };
    backupScreens_ = new editor::BackupScreens(
        std::shared_ptr<link::LinkState>(&state, [](link::LinkState*) {}),  // the bench owns the state
        desktop_.get(), backupServices);
}

// Runs before each fresh read-out and at the start of each quiet check, so a fault with requests
// left to hit does not disturb the traffic that is meant to bring both sides together.
void PlayerBench::clearFaults()
{
    unit.setReplyFault(ReplyFault::None);
    unit.setFaultFilter(nullptr);
    unit.setReplyEditor(nullptr);
    unit.unplugAfterReports(0);
}

void PlayerBench::injectFault(ReplyFault fault, int count, std::function<bool(const Report&)> only)
{
    // A std::function must be copyable and an atomic is not, so the count sits behind a shared
    // pointer and all copies of the filter draw on the same one.
    auto left = std::make_shared<std::atomic<int>>(count);
    // fetch_sub returns the value before the subtraction, so a count of 2 lets through 2 and 1 and
    // stops at 0. The selection is tested first, so requests it rejects do not use up the count.
    unit.setFaultFilter([left, only = std::move(only)](const Report& r) { return (!only || only(r)) && left->fetch_sub(1) > 0; });
    // Set after the filter, so the new fault is not active before its own count is in place.
    unit.setReplyFault(fault, 7);
}

bool PlayerBench::waitQuiet(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int calm = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Runs the editor's pending Qt events on this thread; without it, timers and queued calls
        // would stand still while the loop waits for them.
        QCoreApplication::processEvents();
        // Behind a failure screen the link is held: edits wait unsent for the next read-out.
        const bool quiet = state.connState() == link::connUsb && state.commandsIdle()
            && state.PoolReady.load() && (covered_.load() || !state.workWaiting(true));
        // One busy look starts the count over. Five calm looks in a row, with a 2 ms sleep between
        // them, span at least 8 ms.
        calm = quiet ? calm + 1 : 0;
        if (calm >= 5)  // a few task passes long, so nothing is on its way
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

bool PlayerBench::startSequence(std::string& failure)
{
    clearFaults();
    if (unit.pluggedIn()) {
        // Counted before the unplug, so a waiting screen that comes up at once is still seen as a
        // new one. The same holds for the Connected count further down.
        const int splashes = ui.count(UiCall::Splash);
        unit.unplug();
        // If the link was already down, no new waiting screen is awaited.
        if (state.connState() != link::connNone && !ui.waitFor(UiCall::Splash, splashes + 1, 5s)) {
            failure = "the task did not notice the unplug before the sequence";
            return false;
        }
    }
    // The data is replaced while the unit is unplugged, so the read-out after plugIn finds one
    // consistent state.
    unit.withData([](UnitData& d) {
        d = UnitData::sample();
        // Every preset plays one IR of a slot that holds an image, so a backup
        // export reads a real IR from the unit.
        for (std::size_t n = 0; n < d.bank.size(); ++n) {
            auto bytes = d.bank[n].bytes();
            bytes[link::backup::kIRModeByte] = 1;
            for (std::size_t slotByte : link::backup::kSlotBytes)
                bytes[slotByte] = static_cast<Byte>(n % 12 / 3 * 3);  // 0, 3, 6 or 9
        }
        // Copied after the loop, so the live preset carries the same IR bytes as the stored one it
        // comes from.
        d.live = d.bank[d.current];
    });
    for (int s = 0; s < 12; ++s)
        if (s % 3 != 2)
            unit.storeSlotImage(s, slotImageFor(static_cast<std::uint32_t>(s), "Cab " + std::to_string(s)));
    const int connected = ui.count(UiCall::Connected);
    unit.plugIn();
    if (!ui.waitFor(UiCall::Connected, connected + 1, 10s) || !waitQuiet(10s)) {
        failure = "the fresh unit was never read out";
        return false;
    }
    settle();
    std::lock_guard lock(exportsMutex_);
    // A sequence that failed may have left exports behind, since quietCheck empties the list only
    // once all of them are accounted for.
    exportsAwaited_.clear();
    return true;
}

void PlayerBench::perform(const Action& a)
{
    // This rests on the order of the enum: acts of the editor come before Unplug, those of the
    // cable and the unit from there on. A new act has to go on the proper side.
    const bool onEditor = a.act < Act::Unplug;
    if (onEditor && covered_.load()) {
        log_ += describe(a) + " (the failure screen covers the editor)\n";
        return;
    }
    // Logged before it runs, so an action that arrives while this one waits appears below it.
    log_ += describe(a) + "\n";
    switch (a.act) {
    case Act::Select:
        ops_->list()->setCurrentRow(a.arg);
        // Without a link the window shows the waiting screen, not the list.
        selectIntent_ = state.connState() == link::connUsb ? a.arg : -1;
        // Taken before the click, because the click may wait in an event loop and a message shown
        // meanwhile has to count for this selection.
        selectEventMark_ = ui.events().size();
        ops_->lbBankListDblClick();
        break;
    case Act::Step: {
        const int cur = state.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
        // The expected preset is worked out from the current one and stops at the ends: a step
        // back from preset 0 expects 0 again. Without a link, -1 means that nothing is expected.
        selectIntent_ = state.connState() == link::connUsb ? std::clamp(cur + (a.arg ? 1 : -1), 0, link::kPresetCount - 1) : -1;
        selectEventMark_ = ui.events().size();
        a.arg ? ops_->nextPresetClick() : ops_->previousPresetClick();
        break;
    }
    case Act::Edit: {
        const Byte value = static_cast<Byte>(a.arg % 64);
        state.withImages([&](link::LinkImages& im) {
            // Only the editor's image changes here; sending it is left to the task, and waitQuiet
            // waits until that is done. The remainders keep the two levels within 0 to 60 and 0 to
            // 30, so a value of 63 becomes 2 or 1.
            switch (a.arg / 64) {
            case 0: im.Preset.Gate.TresholdL = value; break;
            case 1: im.Preset.Gate.MixR = value; break;
            case 2: im.Preset.General.OutputLevel[0] = static_cast<Byte>(value % 61); break;
            case 3: im.Preset.EQ.Level[0] = static_cast<Byte>(value % 31); break;
            case 4: im.Preset.Reverb.Wet = value; break;
            default: im.Preset.Delay.Wet = value; break;
            }
        });
        break;
    }
    case Act::EditSettings:
        state.withImages([&](link::LinkImages& im) { im.Settings.MIDIChannel = static_cast<Byte>(a.arg); });
        break;
    case Act::Save: ops_->saveClick(); break;
    case Act::Rename: {
        ops_->renameClick();
        auto* box = ops_->renamePage()->findChild<QLineEdit*>(QStringLiteral("edBankName"));
        // The index is used unchecked, so a sequence written by hand must keep it within kNames,
        // as drawSequence does.
        box->setText(QString::fromLatin1(kNames[a.arg]));
        ops_->confirmRenameClick();
        break;
    }
    case Act::Copy: ops_->copyClick(); break;
    case Act::Paste: ops_->pasteClick(); break;
    case Act::ResetPreset: ops_->resetPresetClick(); ops_->lyConfirmClick(); break;
    case Act::ResetAll: ops_->resetAllPresetsClick(); ops_->lyConfirmClick(); break;
    case Act::ResetSettings: ops_->resetSettingsClick(); ops_->lyConfirmClick(); break;
    case Act::IrAdd: irMemory_->addClick(nullptr); break;
    case Act::IrDelete:
    case Act::IrExport: {
        irList_->setCurrentRow(a.arg);
        irList_->item(a.arg)->setSelected(true);
        if (a.act == Act::IrDelete) {
            irMemory_->deleteClick(irList_.get());
        } else {
            irMemory_->exportClick(irList_.get());
        }
        break;
    }
    case Act::BackupExport: backupScreens_->btnExportClick(); break;
    case Act::BackupImport:
    case Act::BackupImportBad:
        importBad_ = a.act == Act::BackupImportBad;
        backupScreens_->btnImportClick();
        importBad_ = false;
        break;
    // The flag only changes the wording of a failure; a fault does not excuse a difference that
    // came without a message.
    case Act::Unplug: unit.unplug(); faultSinceQuiet_ = true; break;
    case Act::Plug: unit.plugIn(); break;
    case Act::FaultSilent: injectFault(ReplyFault::Silent, a.arg); faultSinceQuiet_ = true; break;
    case Act::FaultShort: injectFault(ReplyFault::Short, a.arg); faultSinceQuiet_ = true; break;
    case Act::FaultNak: injectFault(ReplyFault::Nak, a.arg); faultSinceQuiet_ = true; break;
    case Act::FaultDuplicate: injectFault(ReplyFault::Duplicate, a.arg); faultSinceQuiet_ = true; break;
    case Act::FaultStoreNoise:
        // Only the store's answer names what it stored, so only there can noise be told from an answer.
        injectFault(ReplyFault::Garbage, a.arg, [](const Report& r) { return r[1] == link::cmdSaveIR; });
        faultSinceQuiet_ = true;
        break;
    // Arguments 1 to 4 become 3 to 12 reports, so the cable can go in the middle of a longer
    // exchange.
    case Act::FaultUnplug: unit.unplugAfterReports(a.arg * 3); faultSinceQuiet_ = true; break;
    case Act::Quiet: break;  // handled by the script
    }
}

int PlayerBench::messagesSince(std::size_t from) const
{
    const auto events = ui.events();
    int n = 0;
    // The mark is an index into the event list, so the event at that index is the first one
    // counted; a mark at the end of the list gives 0.
    for (std::size_t i = from; i < events.size(); ++i)
        n += isMessage(events[i].call) ? 1 : 0;
    return n;
}

std::string PlayerBench::difference() const
{
    // The unit's data is copied first and the editor's images are read afterwards, so the two
    // match in time only when nothing is moving. quietCheck therefore calls this after waitQuiet.
    const UnitData d = unit.data();
    return state.withImages([&](const link::LinkImages& im) -> std::string {
        if (im.CurPresetNo != d.current)
            return "current preset: editor " + std::to_string(im.CurPresetNo) + ", unit " + std::to_string(d.current);
        // Gives the index of the first unequal byte, or -1 when there is none. It runs over the
        // length of the first range, so the second must be at least as long.
        auto firstDiff = [](auto a, auto b) -> int {
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i])
                    return static_cast<int>(i);
            return -1;
        };
        if (const int i = firstDiff(im.Preset.bytes(), d.live.bytes()); i >= 0)
            return "edited preset byte " + std::to_string(i) + ": editor " + std::to_string(im.Preset.bytes()[i])
                + ", unit " + std::to_string(d.live.bytes()[i]) + " (editor name '" + im.Preset.nameText()
                + "', unit name '" + d.live.nameText() + "')";
        for (int n = 0; n < link::kPresetCount; ++n) {
            const auto& mine = im.PresetBank[static_cast<std::size_t>(n)];
            const auto& theirs = d.bank[static_cast<std::size_t>(n)];
            if (const int i = firstDiff(mine.bytes(), theirs.bytes()); i >= 0)
                return "stored preset " + std::to_string(n) + " byte " + std::to_string(i) + ": editor '"
                    + mine.nameText() + "', unit '" + theirs.nameText() + "'";
        }
        if (const int i = firstDiff(im.Settings.bytes(), d.settings.bytes()); i >= 0)
            return "settings byte " + std::to_string(i);
        // A slot's name is its text up to the first zero; an empty slot has none.
        for (int s = 0; s < link::kIRSlotCount; ++s) {
            const auto& theirs = d.irNames[static_cast<std::size_t>(s)];
            const std::string unitName(theirs.begin(), std::find(theirs.begin(), theirs.end(), Byte{0}));
            if (im.irNameText(s) != unitName)
                return "IR slot " + std::to_string(s) + ": editor '" + im.irNameText(s) + "', unit '" + unitName + "'";
        }
        return {};
    });
}

std::string PlayerBench::rangeBreach() const
{
    // The only way such a byte gets anywhere is the bad backup's record.
    const UnitData d = unit.data();
    // The live preset, the stored ones and the editor's copy are each looked at, as a bad record
    // could stop at any of them.
    if (d.live.Gate.TresholdL == 0xFF)
        return "the unit plays a record with a gate threshold no page writes (a bad backup was sent)";
    for (int n = 0; n < link::kPresetCount; ++n)
        if (d.bank[static_cast<std::size_t>(n)].Gate.TresholdL == 0xFF)
            return "the unit stores a bad backup's record in preset " + std::to_string(n);
    const bool editor = state.withImages([](const link::LinkImages& im) { return im.Preset.Gate.TresholdL == 0xFF; });
    return editor ? "the editor took a bad backup's record" : std::string();
}

std::string PlayerBench::staleSends() const
{
    // After a read-back failed, the editor's copies are the ones from before
    // the reset: no edit may go out from them until the unit is read again.
    const std::size_t at = rereadFailedAt_.load();
    if (at == kNoReport || state.connState() != link::connUsb)
        return {};
    const auto reports = unit.reports();
    // The mark counts reports from the same start as reportBase_, while the list begins anew at
    // each settle. With a base of 200 and a failure at 230, the search starts at index 30; min
    // keeps a mark below the base from wrapping around and starts at 0.
    for (std::size_t i = at - std::min(at, reportBase_); i < reports.size(); ++i) {
        const Byte code = reports[i][1];
        if (code == 0x12 || code == 0x18 || (code >= 0x30 && code <= 0x37))
            return "frame 0x" + QString::number(code, 16).toStdString()
                + " went out from the images of before a reset whose read-back failed";
    }
    return {};
}

std::string PlayerBench::quietCheck()
{
    clearFaults();
    // A sequence may end with the cable out, and there is nothing to compare until the unit has
    // been read again.
    if (!unit.pluggedIn()) {
        unit.plugIn();
        faultSinceQuiet_ = true;
    }
    if (!waitQuiet(15s))
        return "the link never came to rest";
    std::string diff = difference();
    const int messages = messagesSince(eventsAtQuiet_);
    // These two come before the messages are weighed, because no message excuses a bad record in
    // use or an edit sent from old images.
    if (const std::string bad = rangeBreach(); !bad.empty())
        return bad;
    if (const std::string stale = staleSends(); !stale.empty())
        return stale;

    // Every action landed or said why not.
    if (selectIntent_ >= 0 && messagesSince(selectEventMark_) == 0) {
        const int cur = state.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
        if (cur != selectIntent_)
            return "selected preset " + std::to_string(selectIntent_) + " but the editor stays on "
                + std::to_string(cur) + " with no message";
    }
    {
        std::lock_guard lock(exportsMutex_);
        for (const auto& [path, mark] : exportsAwaited_)
            if (!std::filesystem::exists(path) && messagesSince(mark) == 0)
                return "export to " + path.filename().string() + " wrote no file and said nothing";
        exportsAwaited_.clear();
    }

    // A failure screen leads in here even when both sides agree, since only a new read-out lifts
    // it and lets later actions reach the editor.
    if (!diff.empty() || covered_.load()) {
        // A fault of the unit may cost the player his last actions, but never silently.
        if (messages == 0)
            return std::string(faultSinceQuiet_ ? "after a fault, " : "") + "editor and unit differ with no message: "
                + diff;
        // The player saw a fault or a message: plugging the unit in again must
        // bring the editor back to what the unit holds.
        const int connected = ui.count(UiCall::Connected);
        unit.unplug();
        // Events are run while waiting for the task to notice the unplug, for 5000 passes of at
        // least 1 ms. Plugging in sooner could let the gap go unnoticed, and no new Connected
        // would follow.
        for (int i = 0; i < 5000 && state.connState() != link::connNone; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        unit.plugIn();
        if (!ui.waitFor(UiCall::Connected, connected + 1, 10s) || !waitQuiet(10s))
            return "after a fault (" + diff + ") the unit was never read out again";
        // This time a message is no excuse: the editor has just read everything from the unit, so
        // any difference left is a failure.
        diff = difference();
        if (!diff.empty())
            return "after plugging in again: " + diff;
    }
    settle();
    return {};
}

void PlayerBench::settle()
{
    // The list is emptied before its base is taken, so that the base belongs to the first report
    // of the new list. covered_ is left alone, since only a new connection lifts the failure
    // screen.
    unit.clearReports();
    reportBase_ = unit.reportCount();
    rereadFailedAt_ = kNoReport;
    eventsAtQuiet_ = ui.events().size();
    faultSinceQuiet_ = false;
    selectIntent_ = -1;
}

void PlayerBench::runScript(const std::vector<Action>& sequence, std::string& failure)
{
    // Each action is a timer shot that arms the next before it acts: an
    // action that waits in an event loop of its own (an IR add, a selection
    // behind a store) sees the following ones arrive while it waits, as a
    // player's clicks would.
    std::size_t next = 0;
    bool done = false;
    std::function<void()> step = [&] {
        // A failure also ends the chain: no further shot is armed, and the remaining actions are
        // dropped.
        if (next >= sequence.size() || !failure.empty()) {
            done = true;
            return;
        }
        // Copied, and the index moved on, before anything runs, because steps that arrive inside
        // perform advance the same index.
        const Action a = sequence[next++];
        if (a.act == Act::Quiet) {
            // Inside a running action the link is not expected to be at rest, so the check is
            // skipped and left to a later quiet point or to the end of play.
            if (depth_ == 0) {
                log_ += "quiet\n";
                failure = quietCheck();
            } else {
                log_ += "quiet skipped\n";
            }
            // Armed after the check, unlike for the other acts: quietCheck runs events while it
            // waits, and an action arriving then would disturb what it compares.
            QTimer::singleShot(a.gapMs, step);
            return;
        }
        QTimer::singleShot(a.gapMs, step);
        // Counts the actions nested in each other: a copy that arrives while an IR add waits runs
        // at depth 2.
        ++depth_;
        perform(a);
        --depth_;
    };
    QTimer::singleShot(0, step);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while ((!done || depth_ > 0) && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    if (!done && failure.empty())
        failure = "the sequence never ended";
}

std::string PlayerBench::play(const std::vector<Action>& sequence)
{
    log_.clear();
    std::string failure;
    // Nothing has been played yet, so this failure is returned without a log.
    if (!startSequence(failure))
        return failure;
    runScript(sequence, failure);
    // Covers sequences that do not end in a quiet point, and those whose last one was skipped
    // inside a running action.
    if (failure.empty())
        failure = quietCheck();
    if (!failure.empty())
        failure += "\nas played (a quiet point inside a running action is skipped):\n" + log_;
    return failure;
}

}  // namespace irr::sim
