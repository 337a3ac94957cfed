#include "threads/SignalWorker.h"

namespace irr::threads {

SignalWorker::SignalWorker(QObject* parent) : QObject(parent), thread_([this] { loop(); }) {}

SignalWorker::~SignalWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        completed_.clear();
    }
    stop_.request_stop();
    wake_.notify_all();
    thread_.join();
}

void SignalWorker::begin()
{
    if (pending_++ == 0)
        emit busyChanged(true);
}

void SignalWorker::finish()
{
    if (--pending_ == 0)
        emit busyChanged(false);
}

void SignalWorker::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SignalWorker::complete(std::function<void()> completion)
{
    // Posted under the lock: the main thread takes the lock before it reads
    // the queue, so the wake-up and everything queued before it are seen there.
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    completed_.push_back(std::move(completion));
    QMetaObject::invokeMethod(this, "deliverCompleted", Qt::QueuedConnection);
}

void SignalWorker::deliverCompleted()
{
    // One wake-up per completion; the first delivers all that are queued.
    for (;;) {
        std::function<void()> completion;
        {
            std::lock_guard lock(mutex_);
            if (completed_.empty())
                return;
            completion = std::move(completed_.front());
            completed_.pop_front();
        }
        completion();
        finish();
    }
}

void SignalWorker::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace irr::threads
