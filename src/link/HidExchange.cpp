/*
 * Writes one report to the unit and reads in short slices until a full reply, an error, the
 * deadline or a stop ends the wait.
 */
#include "link/HidExchange.h"

#include <algorithm>
#include <chrono>

namespace irr::link {

bool HidExchange::send(const Frame& frame)
{
    return device_.write(frame.usbReport()) == kOutReportSize;
}

bool HidExchange::exchange(const Frame& request, Reply& reply, Millis timeout)
{
    if (!send(request))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        const int n = device_.read(reply, std::clamp(left, Millis{0}, slice_));
        if (n == kReportSize)
            return true;
        if (n != 0)  // an error (unit gone) or a short report
            return false;
        // Tested after the read, so a zero timeout still polls once and takes a reply already
        // waiting.
        if (left <= Millis{0} || stop_.load(std::memory_order_acquire))
            return false;
    }
}

}  // namespace irr::link
