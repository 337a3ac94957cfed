#include "threads/MainThreadCall.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace irr::threads {

// One call in flight, shared by the waiting task and the main thread.
struct MainThreadCall::PendingWork {
    enum class Stage { Waiting, Running, Done, Withdrawn };
    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Waiting;
    std::function<void()> work;
};

// The calls waiting for the main thread, in order. Shared with the receiver,
// which the main thread may still run after the call object is gone.
struct MainThreadCall::Inbox {
    std::mutex mutex;  // shutDown() waits for a post in progress, so none reaches a dead receiver
    std::deque<std::shared_ptr<PendingWork>> calls;
};

MainThreadCallReceiver::MainThreadCallReceiver(std::shared_ptr<MainThreadCall::Inbox> inbox, QObject* parent)
    : QObject(parent), inbox_(std::move(inbox))
{
}

void MainThreadCallReceiver::deliver()
{
    // One wake-up per call; the first runs all that are queued.
    for (;;) {
        std::shared_ptr<MainThreadCall::PendingWork> pending;
        {
            std::lock_guard lock(inbox_->mutex);
            if (inbox_->calls.empty())
                return;
            pending = std::move(inbox_->calls.front());
            inbox_->calls.pop_front();
        }
        {
            std::lock_guard lock(pending->mutex);
            if (pending->stage != MainThreadCall::PendingWork::Stage::Waiting)
                continue;  // withdrawn: the caller has already given up
            pending->stage = MainThreadCall::PendingWork::Stage::Running;
        }
        try {
            pending->work();
        } catch (...) {
            // Screen work must not take the event loop down; the call still ends.
        }
        {
            std::lock_guard lock(pending->mutex);
            pending->stage = MainThreadCall::PendingWork::Stage::Done;
        }
        pending->changed.notify_all();
    }
}

std::shared_ptr<MainThreadCall> MainThreadCall::create(QObject* mainContext, std::function<bool()> closing,
                                                       std::chrono::milliseconds poll)
{
    return std::shared_ptr<MainThreadCall>(new MainThreadCall(mainContext, std::move(closing), poll));
}

MainThreadCall::MainThreadCall(QObject* mainContext, std::function<bool()> closing,
                               std::chrono::milliseconds poll)
    : inbox_(std::make_shared<Inbox>()),
      receiver_(new MainThreadCallReceiver(inbox_, mainContext)),
      mainThread_(mainContext->thread()),
      closingTest_(std::move(closing)),
      poll_(poll)
{
    if (poll_ <= std::chrono::milliseconds::zero())
        poll_ = std::chrono::milliseconds(1);
}

void MainThreadCall::shutDown()
{
    std::lock_guard lock(inbox_->mutex);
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
    {
        // The work goes through the inbox and the wake-up carries no data; it
        // is posted under the inbox's lock, which the main thread takes before
        // it reads, so ThreadSanitizer sees the hand-over (the system's Qt
        // hides its own event queue locks from it).
        std::lock_guard postLock(inbox_->mutex);
        if (shutDown_.load(std::memory_order_acquire))
            return false;
        inbox_->calls.push_back(pending);
        QMetaObject::invokeMethod(receiver_, "deliver", Qt::QueuedConnection);
    }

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
