/*
 * Owns a loop's thread: start and the destructor both go through stop, because assigning to or
 * destroying a thread that is still joinable would call std::terminate.
 */
#include "support/TaskThread.h"

namespace irr::sim {

TaskThread::~TaskThread()
{
    stop();
}

void TaskThread::start(link::LinkState& state, std::function<void()> loop)
{
    stop();
    state_ = &state;
    thread_ = std::thread(std::move(loop));
}

std::chrono::steady_clock::duration TaskThread::stop()
{
    if (!thread_.joinable())
        return {};
    const auto t0 = std::chrono::steady_clock::now();
    state_->requestStop();
    thread_.join();
    return std::chrono::steady_clock::now() - t0;
}

}  // namespace irr::sim
