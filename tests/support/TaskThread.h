#pragma once
// Waiting helpers for tests that run a link task on its own thread, as the
// program does, and must see it end promptly when asked to.

#include "link/core/LinkState.h"
#include "support/HangBound.h"

#include <chrono>
#include <functional>
#include <thread>

namespace irr::sim {

// Polls `pred` every millisecond until it holds; false once `timeout` has passed.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout = kHangBound)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One task loop on a thread of its own. Destroying it while the loop still
// runs asks the loop to end first, so a test that fails half-way through its
// set-up cannot leave a thread behind.
class TaskThread {
public:
    TaskThread() = default;
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;
    ~TaskThread();

    void start(link::LinkState& state, std::function<void()> loop);
    bool running() const { return thread_.joinable(); }
    // Asks the loop to end through the link state and waits for it; returns
    // how long the wait took (zero when nothing was running).
    std::chrono::steady_clock::duration stop();

private:
    link::LinkState* state_ = nullptr;
    std::thread thread_;
};

}  // namespace irr::sim
