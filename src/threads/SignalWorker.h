#pragma once
// One background thread for the tone matcher's long library calls (reading a
// recording into a spectrum, matching, writing a test signal). Jobs run one
// at a time in the order they were posted, so a clear or a PROCESS asked for
// after a load sees that load's result; each job's completion runs back on
// the main thread, in the same order.
//
// Completions travel to the main thread through the worker's own locked queue;
// Qt's event loop only carries a wake-up without data, posted under that lock.
// The system's Qt hides its event queue locks from ThreadSanitizer, so data
// handed over inside a posted functor would look unsynchronised to it.

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

namespace irr::threads {

class SignalWorker : public QObject {
    Q_OBJECT
public:
    explicit SignalWorker(QObject* parent = nullptr);
    // Asks the running job to stop (see stopToken()) and waits for it; jobs not
    // yet started are dropped and completions not yet delivered never run.
    ~SignalWorker() override;

    // Set when the worker goes away: long jobs (a recording's load) watch it
    // and give up, so closing the window does not wait for them.
    std::stop_token stopToken() const { return stop_.get_token(); }

    // `work` runs on the worker thread, `done` with its result on the thread
    // that owns this object. A `work` that throws delivers R{}.
    template <class R>
    void post(std::function<R()> work, std::function<void(R)> done)
    {
        begin();
        enqueue([this, work = std::move(work), done = std::move(done)]() mutable {
            R result{};
            try {
                result = work();
            } catch (...) {
                result = R{};
            }
            complete([done = std::move(done), result = std::move(result)]() mutable {
                if (done)
                    done(std::move(result));
            });
        });
    }

    // Jobs posted whose completion has not run yet.
    bool busy() const { return pending_ > 0; }

signals:
    void busyChanged(bool busy);

private slots:
    void deliverCompleted();

private:
    void begin();
    void finish();
    void enqueue(std::function<void()> job);
    void complete(std::function<void()> completion);
    void loop();

    int pending_ = 0;  // main thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::deque<std::function<void()>> completed_;  // for the main thread, in order
    bool stopping_ = false;
    std::stop_source stop_;
    std::thread thread_;
};

}  // namespace irr::threads
