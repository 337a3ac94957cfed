#include "link/usb/HidExchange.h"

#include <algorithm>
#include <chrono>

namespace irr::link {

bool HidExchange::send(const Frame& frame)
{
    return device_.write(frame.usbReport()) == kOutReportSize;
}

void HidExchange::drainLateReplies()
{
    // Bounded: a unit that never stops talking cannot keep us here.
    Reply late{};
    for (int i = 0; i < 64 && device_.read(late, Millis{0}) > 0; ++i) {
    }
}

bool HidExchange::exchange(const Frame& request, Reply& reply, Millis timeout)
{
    // A reply names no request, so anything already waiting (the late answer
    // to a failed exchange, a second copy of the last answer) would pass for
    // this request's answer: it goes first.
    drainLateReplies();
    if (!send(request))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounded up: the last fraction of a millisecond is still waited for.
        const auto left = std::chrono::ceil<Millis>(deadline - std::chrono::steady_clock::now());
        const int n = device_.read(reply, std::clamp(left, Millis{0}, slice_));
        if (n == kReportSize)
            return true;
        if (n != 0)  // an error (unit gone) or a short report
            return false;
        if (left <= Millis{0} || stop_.load(std::memory_order_acquire))
            return false;
    }
}

}  // namespace irr::link
