/*
 * Carries edits and commands from the window to the link tasks and keeps the passes that serve
 * them from overlapping. A command enters the queue, a wake ends the task's wait, and beginPass()
 * takes the oldest command while clearing PoolReady, which endPass() sets again. Edits are not
 * queued: a preset or settings image that differs from its sent copy counts as work by itself. The
 * queue, the images and the sleepers have separate mutexes, and a waiter takes the first two while
 * holding the third, so wake() must be called with neither of them held.
 */
#include "link/core/LinkState.h"

#include <algorithm>
#include <cstring>

namespace irr::link {

// Copying into PresetSent as well keeps a mere selection from looking like an edit to
// workWaiting(). Out-of-range numbers land on the nearest end: -3 takes preset 0, 200 takes 127.
void LinkImages::takePreset(int n)
{
    CurPresetNo = static_cast<Byte>(std::clamp(n, 0, kPresetCount - 1));
    Preset = PresetBank[CurPresetNo];
    PresetSent = Preset;
}

void LinkImages::storeCurrentPreset()
{
    PresetBank[CurPresetNo] = Preset;
    PresetSent = Preset;
}

void LinkImages::forgetLinkWork()
{
    PresetClipboard = TPresetClipboard{};
    PresetDownload = -1;
}

std::string LinkImages::irNameText(int slot) const
{
    if (slot < 0 || slot >= kIRSlotCount)
        return {};
    return nameFromBytes(IRNames[static_cast<std::size_t>(slot)]);
}

LinkState::LinkState() = default;

void LinkState::setConnState(Byte state)
{
    if (state == connNone)
        withImages([](LinkImages& images) { images.forgetLinkWork(); });
    // Under the queue lock so that a queue() racing with the end of a link
    // either lands before the clear or sees the link gone.
    {
        std::lock_guard lock(queueMutex_);
        const Byte before = connState_.load(std::memory_order_acquire);
        if (state == connNone) {
            queue_.clear();
            // A running pass keeps PoolReady clear until its own endPass(); setting it here too
            // would let a second pass start beside it.
            if (before != connNone && !passRunning_)
                PoolReady.store(true, std::memory_order_release);
        }
        connState_.store(state, std::memory_order_release);
    }
    wake();
}

bool LinkState::claimLink(Byte state)
{
    std::lock_guard lock(queueMutex_);
    Byte expected = connNone;
    // On failure the state stays as the other task set it.
    return connState_.compare_exchange_strong(expected, state, std::memory_order_acq_rel);
}

void LinkState::requestStop()
{
    {
        std::lock_guard lock(stopMutex_);
        // Stored under stopMutex_, so a sleeper cannot miss it between testing the flag and
        // starting its wait.
        StopThreads.store(true, std::memory_order_release);
    }
    wake();
}

void LinkState::pause(Millis duration) const
{
    // Slices bound the delay when StopThreads was set without requestStop().
    const auto deadline = std::chrono::steady_clock::now() + duration;
    std::unique_lock lock(stopMutex_);
    // Wakes for commands or images also end the wait below, so the deadline is tested again after
    // each; an undisturbed 600 ms pause sleeps 250, 250 and 100 ms.
    while (!StopThreads.load(std::memory_order_acquire)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return;
        const auto next = std::min<std::chrono::steady_clock::time_point>(deadline, now + kStopSlice);
        stopWake_.wait_until(lock, next);
    }
}

bool LinkState::workWaiting(bool changes) const
{
    if (!PoolReady.load(std::memory_order_acquire))
        return false;
    if (hasPendingCommands())
        return true;
    if (!changes)
        return false;
    std::lock_guard lock(imagesMutex_);
    // Only settings bytes 0..23 are compared, so a changed program-change map entry does not count
    // as work here.
    return std::memcmp(images_.Preset.bytes().data(), images_.PresetSent.bytes().data(), kPresetSize) != 0
        || std::memcmp(images_.Settings.bytes().data(), images_.SettingsSent.bytes().data(), kSettingsFrameBytes) != 0;
}

void LinkState::waitForWork(Millis timeout, bool changes) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(stopMutex_);
    while (!StopThreads.load(std::memory_order_acquire)) {
        // Looked at under stopMutex_: a wake() after this look waits for the
        // wait below to begin, so none is lost.
        if (workWaiting(changes))
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return;
        stopWake_.wait_until(lock, std::min<std::chrono::steady_clock::time_point>(deadline, now + kStopSlice));
    }
}

void LinkState::wake() const
{
    {
        // The empty locked section holds the notify back until a waiter that has just found no
        // work is really waiting.
        std::lock_guard lock(stopMutex_);
    }
    stopWake_.notify_all();
    std::lock_guard lock(listenersMutex_);
    // Listeners run on the waking thread under listenersMutex_, so one that adds or removes a
    // listener, or calls wake(), would deadlock.
    for (const auto& [id, listener] : wakeListeners_)
        listener();
}

int LinkState::addWakeListener(std::function<void()> listener)
{
    std::lock_guard lock(listenersMutex_);
    wakeListeners_.emplace_back(++nextListenerId_, std::move(listener));
    return nextListenerId_;
}

void LinkState::removeWakeListener(int id)
{
    std::lock_guard lock(listenersMutex_);
    std::erase_if(wakeListeners_, [id](const auto& entry) { return entry.first == id; });
}

bool LinkState::queue(Command cmd)
{
    std::unique_lock lock(queueMutex_);
    // pcNone is refused because beginPass() returns that number to mean an empty queue.
    if (connState_.load(std::memory_order_acquire) == connNone || cmd.number == pcNone)
        return false;
    queue_.push_back(std::move(cmd));
    lock.unlock();
    wake();
    return true;
}

bool LinkState::queue(std::uint32_t number, Byte arg1, Byte arg2, std::string fileName)
{
    return queue(Command::make(number, arg1, arg2, std::move(fileName)));
}

std::optional<Command> LinkState::beginPass()
{
    std::lock_guard lock(queueMutex_);
    if (!PoolReady.load(std::memory_order_acquire))
        return std::nullopt;
    PoolReady.store(false, std::memory_order_release);
    // Set for an empty queue too, so commandsIdle() is false during a pass that only looks for
    // changes. A pass that began needs its endPass(), or PoolReady stays clear.
    passRunning_ = true;
    if (queue_.empty()) {
        serving_.reset();
        return Command{};
    }
    Command cmd = std::move(queue_.front());
    queue_.pop_front();
    serving_ = cmd;
    return cmd;
}

void LinkState::endPass()
{
    {
        std::lock_guard lock(queueMutex_);
        passRunning_ = false;
        serving_.reset();
        PoolReady.store(true, std::memory_order_release);
    }
    wake();
}

bool LinkState::commandsIdle() const
{
    std::lock_guard lock(queueMutex_);
    return queue_.empty() && !passRunning_;
}

bool LinkState::hasPendingCommands() const
{
    std::lock_guard lock(queueMutex_);
    return !queue_.empty();
}

bool LinkState::commandPending(const std::function<bool(const Command&)>& match) const
{
    std::lock_guard lock(queueMutex_);
    // `match` runs under queueMutex_ and must not call back into the queue's methods.
    return (passRunning_ && serving_ && match(*serving_)) || std::any_of(queue_.begin(), queue_.end(), match);
}

std::size_t LinkState::pendingCount() const
{
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

// A command already handed out by beginPass() is unaffected and still counts as pending until
// endPass().
void LinkState::clearCommands()
{
    std::lock_guard lock(queueMutex_);
    queue_.clear();
}

}  // namespace irr::link
