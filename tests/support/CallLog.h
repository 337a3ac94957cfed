#pragma once
// A log of calls that a link task appends to from its own thread while the
// test reads it or waits for an entry. Shared by the recording link UIs.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace irr::sim {

template <class Entry>
class CallLog {
public:
    // Appends `e`, runs the hook on the calling thread outside the lock (so
    // that the hook may log or read in turn), then wakes every waiter. A
    // waiter returns only once no hook is running, so what a hook records
    // for an entry is there when the wait for that entry ends.
    void append(const Entry& e)
    {
        std::function<void(const Entry&)> hook;
        {
            std::lock_guard lock(mutex_);
            entries_.push_back(e);
            hook = hook_;
            ++hooksRunning_;
        }
        if (hook)
            hook(e);
        {
            std::lock_guard lock(mutex_);
            --hooksRunning_;
        }
        changed_.notify_all();
    }
    std::vector<Entry> entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    void setHook(std::function<void(const Entry&)> hook)
    {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }
    template <class Pred>
    int count(Pred pred) const
    {
        std::lock_guard lock(mutex_);
        return countLocked(pred);
    }
    // Waits until `times` entries match `pred`; false on time-out.
    template <class Pred>
    bool waitForCount(Pred pred, int times, std::chrono::milliseconds timeout) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return hooksRunning_ == 0 && countLocked(pred) >= times; });
    }

private:
    template <class Pred>
    int countLocked(Pred pred) const
    {
        return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), pred));
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Entry> entries_;
    std::function<void(const Entry&)> hook_;
    int hooksRunning_ = 0;
};

}  // namespace irr::sim
