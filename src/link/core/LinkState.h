#pragma once
// Everything the window and the link tasks share: the preset and settings
// images with their sent copies, the IR name table, the unit's version texts,
// the command queue and the link flags.
//
// The images live behind one short mutex; callers work on them inside
// withImages() and never keep a reference past it. The flags are atomics:
// a writer stores the data first and the flag last (release), a reader loads the
// flag first (acquire), which is the order the hand-over between the threads
// relies on.

#include "link/core/Command.h"
#include "link/core/DeviceProtocol.h"
#include "link/core/GlobalConfig.h"
#include "link/core/PresetConfig.h"
#include "link/core/Timing.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace irr::link {

enum ConnStateValue : Byte { connNone = 0, connUsb = 1, connBle = 2 };

using IRName = std::array<Byte, kNameLength>;  // first byte 0 = empty slot

// Copy-and-paste record of the preset list; a negative source is never pasted.
struct TPresetClipboard {
    bool valid = false;
    std::int8_t source = -1;
};

struct LinkImages {
    TPresetConfig Preset{};
    TPresetConfig PresetSent{};
    std::array<TPresetConfig, kPresetCount> PresetBank{};
    Byte CurPresetNo = 0;
    // Over Bluetooth LE: the preset whose download was asked for, -1 for none.
    // CurPresetNo moves to it only once it has arrived; until then the preset
    // operations wait, so nothing acts on an image the bank does not hold.
    int PresetDownload = -1;
    TPresetClipboard PresetClipboard;
    TGlobalConfig Settings{};
    TGlobalConfig SettingsSent{};
    std::array<IRName, kIRSlotCount> IRNames{};
    std::string HWVersion;  // 16 characters as the unit sends them
    std::string SerialNo;   // 12 characters

    // Preset := PresetBank[n]; PresetSent := Preset. n is clamped into the bank.
    void takePreset(int n);
    // PresetBank[CurPresetNo] := Preset; PresetSent := Preset.
    void storeCurrentPreset();
    std::string irNameText(int slot) const;
    // What a link that ends or a read-out that starts leaves behind: no paste
    // source (its preset may not be what the unit holds) and no download.
    void forgetLinkWork();
};

class LinkState {
public:
    LinkState();
    LinkState(const LinkState&) = delete;
    LinkState& operator=(const LinkState&) = delete;

    // Runs f(images) under the image lock. Keep f short: no I/O, no waiting.
    // A writer may have changed an image, so the link tasks are woken after it.
    template <class F>
    decltype(auto) withImages(F&& f)
    {
        struct WakeAfter {
            LinkState& s;
            ~WakeAfter() { s.wake(); }
        } wakeAfter{*this};
        std::lock_guard lock(imagesMutex_);
        return std::forward<F>(f)(images_);
    }
    template <class F>
    decltype(auto) withImages(F&& f) const
    {
        std::lock_guard lock(imagesMutex_);
        return std::forward<F>(f)(std::as_const(images_));
    }

    // --- Link flags -------------------------------------------------------
    Byte connState() const { return connState_.load(std::memory_order_acquire); }
    // Announces a link. Ending a link (connNone) also clears the command queue,
    // since nothing queued for the old link may reach the next one, and hands
    // PoolReady back when no pass is running, so a link that ended half-way
    // (before its read-out set PoolReady again) cannot leave the tasks idle.
    void setConnState(Byte state);
    // Takes the link for `state` only when none is up; false when the other
    // link task was first.
    bool claimLink(Byte state);

    // Sets StopThreads and wakes the link tasks' pauses at once.
    void requestStop();
    // Sleeps for `duration`, returning early once StopThreads is set (also when
    // it was set directly, within kStopSlice).
    void pause(Millis duration) const;

    // The link tasks sleep on one condition instead of polling: a queued
    // command, a changed image, a link state change or the stop wake them.
    // waitForWork returns at once when there is work for a pass (PoolReady set
    // and a command queued or, with `changes`, the preset or the settings
    // bytes of the settings frame differing from their sent copies), else
    // after `timeout` or on the stop.
    void waitForWork(Millis timeout, bool changes) const;
    bool workWaiting(bool changes) const;
    // Wakes every waiter; also calls the listeners (a task that waits on a
    // condition of its own registers one).
    void wake() const;
    // Returns the listener's id for removeWakeListener (before its owner goes).
    int addWakeListener(std::function<void()> listener);
    void removeWakeListener(int id);
    // Bounds how late a waiter sees a StopThreads stored without requestStop().
    static constexpr Millis kStopSlice{250};

    std::atomic<bool> PoolReady{false};      // a link task may take the next pass
    std::atomic<bool> UIUpdating{true};      // fillers are writing controls; handlers ignore changes
    std::atomic<bool> StopThreads{false};    // the window is closing; the link tasks end
    std::atomic<bool> BLEScanStarted{false};
    // Flag bit of the modulation, delay and reverb frames: whoever wrote it last
    // (an editor, a tempo control, a bypass tile) decides what the next such frame carries.
    std::atomic<Byte> BlockFrameFlag{0};

    // --- Command queue ----------------------------------------------------
    // Queues a command behind the waiting ones. Refused (false) while no unit
    // is connected.
    bool queue(Command cmd);
    bool queue(std::uint32_t number, Byte arg1 = 0, Byte arg2 = 0, std::string fileName = {});

    // A link task's pass: beginPass() returns nothing when PoolReady is clear;
    // otherwise it clears PoolReady and hands out the oldest command, or a
    // command with number pcNone when the queue is empty (the pass then runs
    // the change detector). endPass() marks the pass done and sets PoolReady.
    std::optional<Command> beginPass();
    void endPass();

    // No command waiting and no pass serving one: what "PendingCmd is 0" means.
    bool commandsIdle() const;
    bool hasPendingCommands() const;
    // Whether a command that `match` picks waits in the queue or is being served.
    bool commandPending(const std::function<bool(const Command&)>& match) const;
    std::size_t pendingCount() const;
    void clearCommands();

private:
    mutable std::mutex imagesMutex_;
    LinkImages images_;

    std::atomic<Byte> connState_{connNone};

    mutable std::mutex queueMutex_;
    std::deque<Command> queue_;
    bool passRunning_ = false;
    std::optional<Command> serving_;  // the command of the running pass

    mutable std::mutex stopMutex_;
    mutable std::condition_variable stopWake_;
    mutable std::mutex listenersMutex_;
    std::vector<std::pair<int, std::function<void()>>> wakeListeners_;
    int nextListenerId_ = 0;
};

}  // namespace irr::link
