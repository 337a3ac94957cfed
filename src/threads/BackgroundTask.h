#pragma once
// One of the program's background tasks (version check, USB link, Bluetooth LE
// link) on a thread of its own, with a join that gives up after a bound so a
// task stuck in a device read can never hold the window open.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace irr::threads {

class BackgroundTask {
public:
    BackgroundTask() = default;
    BackgroundTask(std::string name, std::function<void()> body);
    BackgroundTask(BackgroundTask&&) noexcept = default;
    BackgroundTask& operator=(BackgroundTask&&) noexcept;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    // Joins without a bound; call joinFor() first when the body may hang.
    ~BackgroundTask();

    bool running() const { return thread_.joinable(); }
    const std::string& name() const { return name_; }

    // Waits up to `bound` for the body to return. True when it did (the thread
    // is joined). False when it did not: the thread is detached and left to
    // finish on its own; whatever it uses must be kept alive by shared ownership.
    bool joinFor(std::chrono::milliseconds bound);

private:
    struct Finish;
    std::string name_;
    std::shared_ptr<Finish> finish_;
    std::thread thread_;
};

}  // namespace irr::threads
