#pragma once
// Runs the main thread's event loop until a condition holds. The limit only
// ends a test that has already failed (a hang); it is no timing expectation,
// so it is far above what any machine, sanitizer build or load needs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

namespace irr::sim {

template <class Pred>
bool pumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace irr::sim
