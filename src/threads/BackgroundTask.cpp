/*
 * Runs a body on its own thread, which sets a flag in a shared block once the body has ended or
 * thrown. joinFor() waits on that flag, since std::thread has no timed join; destruction and move
 * assignment join without a limit.
 */
#include "threads/BackgroundTask.h"

#include <condition_variable>
#include <mutex>

namespace irr::threads {

struct BackgroundTask::Finish {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

BackgroundTask::BackgroundTask(std::string name, std::function<void()> body)
    : name_(std::move(name)), finish_(std::make_shared<Finish>())
{
    // The lambda holds its own reference to the block and never uses `this`, so the object may be
    // moved or destroyed while a detached thread runs on.
    thread_ = std::thread([finish = finish_, body = std::move(body)]() mutable {
        try {
            if (body)
                body();
        } catch (...) {
            // A task has nobody to report to; ending it is the only sound outcome.
        }
        body = nullptr;  // drop what the body held before saying we are done
        {
            std::lock_guard lock(finish->mutex);
            finish->finished = true;
        }
        finish->done.notify_all();
    });
}

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept
{
    if (this != &other) {
        // Assigning over a joinable std::thread would call std::terminate.
        if (thread_.joinable())
            thread_.join();
        name_ = std::move(other.name_);
        finish_ = std::move(other.finish_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

BackgroundTask::~BackgroundTask()
{
    if (thread_.joinable())
        thread_.join();
}

bool BackgroundTask::joinFor(std::chrono::milliseconds bound)
{
    if (!thread_.joinable())
        return true;
    bool finished = false;
    {
        std::unique_lock lock(finish_->mutex);
        // The predicate also catches a body that finished before this wait began.
        finished = finish_->done.wait_for(lock, bound, [this] { return finish_->finished; });
    }
    if (finished) {
        thread_.join();
        return true;
    }
    // From here running() is false and the destructor does not wait, even while the body goes on.
    thread_.detach();
    return false;
}

}  // namespace irr::threads
