#pragma once
// Runs the main thread's event loop until a condition holds. The limit only
// ends a test that has already failed (a hang).

#include "support/HangBound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

namespace irr::sim {

template <class Pred>
bool pumpUntil(Pred done, std::chrono::milliseconds limit = kHangBound)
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
