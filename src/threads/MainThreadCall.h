#pragma once
// Runs a piece of work on the main thread and waits for it: the way the link
// tasks hand screen work to the window.
//
// The wait never blocks the close: while the work has not started, the waiting
// task looks at the closing test every `poll` and, once the program is closing,
// withdraws the work and returns false. Work that was withdrawn never runs,
// even if its event is delivered later, and everything it needs is owned by
// the call itself, so a late delivery touches no freed state.

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace irr::threads {

class MainThreadCallReceiver;

class MainThreadCall : public std::enable_shared_from_this<MainThreadCall> {
public:
    // `mainContext` lives on the main thread and receives the queued work;
    // `closing` tells whether the program is shutting down (any thread).
    static std::shared_ptr<MainThreadCall> create(QObject* mainContext, std::function<bool()> closing,
                                                  std::chrono::milliseconds poll);

    // True when the work ran to its end on the main thread; false when it was
    // withdrawn because the program is closing (or the window is gone).
    // Called on the main thread itself it runs the work at once.
    bool run(std::function<void()> work);

    // The window is going away: every waiting and later call returns false.
    void shutDown();
    bool closing() const;

    struct PendingWork;
    struct Inbox;

private:
    MainThreadCall(QObject* mainContext, std::function<bool()> closing, std::chrono::milliseconds poll);

    std::shared_ptr<Inbox> inbox_;
    MainThreadCallReceiver* receiver_;  // a child of the main context; only posted to under the inbox's lock
    QThread* mainThread_;
    std::function<bool()> closingTest_;
    std::chrono::milliseconds poll_;
    std::atomic<bool> shutDown_{false};
};

// Runs the queued calls on the main thread when a wake-up arrives.
class MainThreadCallReceiver : public QObject {
    Q_OBJECT
public:
    MainThreadCallReceiver(std::shared_ptr<MainThreadCall::Inbox> inbox, QObject* parent);

private slots:
    void deliver();

private:
    std::shared_ptr<MainThreadCall::Inbox> inbox_;
};

}  // namespace irr::threads
