#pragma once
// The HID side of the USB link as two small interfaces, so the link task runs
// the same against the real bus (hidapi) and against the simulated unit.

#include "link/core/Timing.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace irr::link {

// One entry of an enumeration: the fields the link task looks at.
struct HidDeviceInfo {
    std::string path;           // what open() takes
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serialNumber;   // UTF-8
    std::string productString;  // UTF-8; empty when the device reports none
};

// An opened unit. Used by one thread at a time (the USB task).
class HidDevice {
public:
    virtual ~HidDevice() = default;

    // Writes one output report: the report number 0, then the 64-byte frame.
    // Returns the number of bytes written, or -1 on error.
    virtual int write(std::span<const std::uint8_t, 65> report) = 0;
    // Reads one 64-byte input report, waiting at most `timeout`. Returns the
    // number of bytes read: 0 on time-out, -1 on error (the unit is gone).
    virtual int read(std::span<std::uint8_t, 64> report, Millis timeout) = 0;
    // Releases the device; further writes and reads fail. Safe to call twice.
    virtual void close() = 0;
};

struct HidOpenResult {
    std::unique_ptr<HidDevice> device;  // null when the open failed
    // The unit is there but this user may not open its node (no udev rule yet).
    bool accessDenied = false;
    std::string error;  // why the open failed, for the player
};

class HidBus {
public:
    virtual ~HidBus() = default;

    // Every attached device with this vendor and product id, in the order the
    // system lists them.
    virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual HidOpenResult open(const HidDeviceInfo& info) = 0;
};

}  // namespace irr::link
