#include "threads/MainThreadCall.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace irr::threads {

namespace {

// One call in flight, shared by the waiting task and the queued event.
struct PendingWork {
    enum class Stage { Waiting, Running, Done, Withdrawn };
    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Waiting;
    std::function<void()> work;
};

}  // namespace

std::shared_ptr<MainThreadCall> MainThreadCall::create(QObject* mainContext, std::function<bool()> closing,
                                                       std::chrono::milliseconds poll)
{
    return std::shared_ptr<MainThreadCall>(new MainThreadCall(mainContext, std::move(closing), poll));
}

MainThreadCall::MainThreadCall(QObject* mainContext, std::function<bool()> closing,
                               std::chrono::milliseconds poll)
    : context_(mainContext), mainThread_(mainContext->thread()), closingTest_(std::move(closing)), poll_(poll)
{
    if (poll_ <= std::chrono::milliseconds::zero())
        poll_ = std::chrono::milliseconds(1);
}

void MainThreadCall::shutDown()
{
    std::lock_guard lock(postMutex_);
    shutDown_.store(true, std::memory_order_release);
}

bool MainThreadCall::closing() const
{
    return shutDown_.load(std::memory_order_acquire) || (closingTest_ && closingTest_());
}

bool MainThreadCall::run(std::function<void()> work)
{
    if (closing())
        return false;
    if (QThread::currentThread() == mainThread_) {
        work();
        return true;
    }

    auto pending = std::make_shared<PendingWork>();
    pending->work = std::move(work);
    std::unique_lock postLock(postMutex_);
    if (shutDown_.load(std::memory_order_acquire))
        return false;
    QMetaObject::invokeMethod(
        context_,
        [pending] {
            {
                std::lock_guard lock(pending->mutex);
                if (pending->stage != PendingWork::Stage::Waiting)
                    return;  // withdrawn: the caller has already given up
                pending->stage = PendingWork::Stage::Running;
            }
            try {
                pending->work();
            } catch (...) {
                // Screen work must not take the event loop down; the call still ends.
            }
            {
                std::lock_guard lock(pending->mutex);
                pending->stage = PendingWork::Stage::Done;
            }
            pending->changed.notify_all();
        },
        Qt::QueuedConnection);
    postLock.unlock();

    std::unique_lock lock(pending->mutex);
    for (;;) {
        if (pending->changed.wait_for(lock, poll_, [&] { return pending->stage == PendingWork::Stage::Done; }))
            break;
        // Work that has started is let finish: the main thread is busy with it,
        // not waiting for us, so this wait ends.
        if (pending->stage == PendingWork::Stage::Waiting && closing()) {
            pending->stage = PendingWork::Stage::Withdrawn;
            lock.unlock();
            return false;
        }
    }
    return true;
}

}  // namespace irr::threads
