#pragma once
// Request and reply over the opened unit: one 65-byte output report, then one
// 64-byte input report within a time-out. Anything but a whole report (a
// time-out, an error, a short read) is a failed exchange, so a reply is never
// used half-filled.

#include "link/core/Timing.h"
#include "link/frames/Frame.h"
#include "link/transport/HidTransport.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace irr::link {

using Reply = std::array<std::uint8_t, kReportSize>;

class HidExchange {
public:
    // `stop` ends a wait early (the program is closing); `slice` is how often a
    // long wait looks at it.
    HidExchange(HidDevice& device, const std::atomic<bool>& stop, Millis slice = Millis{50})
        : device_(device), stop_(stop), slice_(slice)
    {
    }

    HidDevice& device() { return device_; }

    bool send(const Frame& frame);
    bool exchange(const Frame& request, Reply& reply, Millis timeout);

private:
    void drainLateReplies();

    HidDevice& device_;
    const std::atomic<bool>& stop_;
    Millis slice_;
};

}  // namespace irr::link
