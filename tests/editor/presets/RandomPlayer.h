#pragma once
// A seeded random player: the editor's preset operations, IR memory buttons
// and backup buttons driven against the USB task and the simulated unit in
// sequences drawn from a seed, with the unit's faults in the same alphabet.
// Every action goes through the code the window runs for it; the player only
// chooses what to do and when, and checks at each quiet point that the
// editor and the unit hold the same presets, settings and IR names, and that
// every action either landed or left a message for the player.

#include "editor/connection/BackupScreens.h"
#include "editor/effects/view/EditorView.h"
#include "editor/presets/PresetOperations.h"
#include "irtools/IrMemory.h"
#include "link/jobs/FirmwareUpdate.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/jobs/PresetBackup.h"
#include "support/TempDir.h"
#include "support/UsbTaskRig.h"

#include <QListWidget>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace irr::sim {

enum class Act {
    Select,         // double-click on a row of the preset list
    Step,           // the previous or next tile
    Edit,           // a knob turn: one byte of a block, as the page writes it
    EditSettings,   // the MIDI channel on the settings page
    Save,
    Rename,
    Copy,
    Paste,
    ResetPreset,    // the reset buttons, each confirmed
    ResetAll,
    ResetSettings,
    IrAdd,
    IrDelete,
    IrExport,
    BackupExport,
    BackupImport,
    BackupImportBad,  // a backup whose record holds a value no page writes
    // From here on the player's hands are on the cable, not on the editor.
    Unplug,
    Plug,
    FaultSilent,    // the next few requests get the fault
    FaultShort,
    FaultNak,
    FaultDuplicate,  // each answer arrives twice
    FaultStoreNoise, // the next IR stores are answered with noise
    FaultUnplug,    // the cable goes after a few more reports
    Quiet,          // the player waits until nothing moves, then looks
};

const char* toString(Act act);

struct Action {
    Act act = Act::Quiet;
    int arg = 0;     // preset, slot, byte value, name index or fault count
    int gapMs = 0;   // before the next action; 0 = at once, also inside a running job
};

std::string describe(const Action& a);
std::string describe(const std::vector<Action>& sequence);

// The actions a test lets the player use, and how long a sequence is.
struct Alphabet {
    std::vector<Act> acts;
    int minLength = 4;
    int maxLength = 10;
};

std::vector<Action> drawSequence(std::uint32_t seed, const Alphabet& alphabet);

// One editor, one USB task and one unit, reused from seed to seed: each
// sequence starts from a fresh unit and a fresh read-out.
class PlayerBench : public UsbTaskRig {
public:
    PlayerBench();
    ~PlayerBench();

    // Plays one sequence; returns an empty text when every check held, else
    // what went wrong.
    std::string play(const std::vector<Action>& sequence);

private:
    void buildEditor();
    bool startSequence(std::string& failure);
    void perform(const Action& a);
    void runScript(const std::vector<Action>& sequence, std::string& failure);
    // Waits until the link is up, no command is queued or running and no
    // image differs from its sent copy.
    bool waitQuiet(std::chrono::milliseconds timeout);
    void clearFaults();
    // The next `count` requests (of those `only` picks, all when none) get the fault.
    void injectFault(ReplyFault fault, int count, std::function<bool(const Report&)> only = nullptr);
    // The first difference between the editor and the unit, or an empty text.
    std::string difference() const;
    // Messages the player has been shown since the last quiet point.
    int messagesSince(std::size_t from) const;
    std::string quietCheck();
    // A quiet point passed: what the player and the unit saw so far is settled.
    void settle();
    std::string rangeBreach() const;
    std::string staleSends() const;

    std::vector<double> noise_;
    link::PresetBackupJobs backup_;
    link::FirmwareJobs firmware_;
    link::IrLibraryJobs irJobs_;
    TempDir dir_{"player"};
    std::filesystem::path wave_;
    std::filesystem::path backupFile_;
    std::filesystem::path badBackupFile_;
    bool importBad_ = false;

    std::unique_ptr<editor::EditorView> view_;
    editor::PresetOperations* ops_ = nullptr;
    irtools::IrMemory* irMemory_ = nullptr;
    std::unique_ptr<QWidget> desktop_;
    editor::BackupScreens* backupScreens_ = nullptr;
    std::unique_ptr<QListWidget> irList_;

    // What the current sequence expects of its actions.
    std::size_t eventsAtQuiet_ = 0;
    bool faultSinceQuiet_ = false;
    int selectIntent_ = -1;           // the preset the last selection asked for
    std::size_t selectEventMark_ = 0;  // the messages when it was asked
    std::mutex exportsMutex_;  // the IR export's dialog is asked for on the task's thread
    std::vector<std::pair<std::filesystem::path, std::size_t>> exportsAwaited_;
    int exportCounter_ = 0;
    static constexpr std::size_t kNoReport = static_cast<std::size_t>(-1);
    std::size_t reportBase_ = 0;                        // the unit's report count at the last clear
    std::atomic<std::size_t> rereadFailedAt_{kNoReport};  // the report count when a failure screen came up
    std::atomic<bool> covered_{false};  // a failure screen is shown: the player cannot reach the editor
    int depth_ = 0;                  // actions still inside their own event loop
    std::string log_;
};

}  // namespace irr::sim
