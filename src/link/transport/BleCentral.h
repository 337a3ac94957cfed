#pragma once
// What the Bluetooth LE task needs of a central: the adapter's state, a
// discovery bounded in time and filtered on a service,
// one connection at a time with its services and characteristics, notifications
// of one characteristic, and writes of exactly the given bytes.
//
// Every blocking call returns within its time-out. write() and disconnect() may
// be called from any thread; the rest from the Bluetooth LE task only. Events
// arrive on a thread of the central's own and must not block for long: the task
// queues them and handles them on its own thread.

#include "link/core/Timing.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace irr::link {

// A 128-bit UUID, its bytes in the order it is written
// (0000FFE0-0000-1000-8000-00805F9B34FB starts 00 00 FF E0).
struct BleUuid {
    std::array<std::uint8_t, 16> bytes{};

    constexpr BleUuid() = default;
    // A short UUID on the Bluetooth base: xxxxxxxx-0000-1000-8000-00805F9B34FB.
    constexpr BleUuid(std::uint32_t shortForm)  // NOLINT: short forms are written as numbers
        : bytes{static_cast<std::uint8_t>(shortForm >> 24), static_cast<std::uint8_t>(shortForm >> 16),
                static_cast<std::uint8_t>(shortForm >> 8), static_cast<std::uint8_t>(shortForm),
                0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB}
    {
    }
    // The first 32-bit field (0x0000FFE0 above).
    constexpr std::uint32_t data1() const
    {
        return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16
               | static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    }
    friend constexpr bool operator==(const BleUuid&, const BleUuid&) = default;
};

struct BlePeer {
    std::string address;             // the central's handle for the device
    std::string name;                // advertised name, may be empty
    std::vector<BleUuid> services;   // advertised service UUIDs; empty when the adapter reported none
};

struct BleCharacteristicInfo {
    BleUuid uuid;
    bool canNotify = false;
    bool canWrite = false;
};

struct BleServiceInfo {
    BleUuid uuid;
    std::vector<BleCharacteristicInfo> characteristics;
};

// Where one characteristic of the connected device sits in its service list.
struct BleCharacteristicRef {
    int service = -1;
    int characteristic = -1;
};

struct BleDiscoveryFilter {
    BleUuid service;  // compared in full
};

class BleEvents {
public:
    virtual ~BleEvents() = default;
    // A notification of the subscribed characteristic. `gattStatus` is 0 for a
    // good value; anything else marks an error that the central reported.
    virtual void onBleValue(std::vector<std::uint8_t> value, int gattStatus) = 0;
    // The connected device's link is gone (not raised by disconnect()).
    virtual void onBleDisconnected() = 0;
};

class BleCentral {
public:
    virtual ~BleCentral() = default;

    // Set before connecting; null stops the events.
    virtual void setEvents(BleEvents* events) = 0;

    // Whether the adapter is present and switched on.
    virtual bool adapterOn() = 0;

    // Looks for devices for `timeout` and returns, in the order found, those
    // that advertise `filter.service` and those for which the adapter reported
    // no service at all (whether they offer it shows only once connected).
    // Devices that advertise other services only are left out. Returns early,
    // with what was found so far, once `stop` is set.
    virtual std::vector<BlePeer> discover(const BleDiscoveryFilter& filter, Millis timeout,
                                          const std::atomic<bool>& stop) = 0;

    // Connects to `peer` and discovers its services and their characteristics,
    // in the device's order. Nothing when that does not finish within `timeout`
    // or before `stop` is set (the half-made link is then dropped).
    virtual std::optional<std::vector<BleServiceInfo>> connect(const BlePeer& peer, Millis timeout,
                                                               const std::atomic<bool>& stop) = 0;

    // Turns on the notifications of one characteristic of the connected device;
    // false on failure, after `timeout` or once `stop` is set.
    virtual bool subscribe(BleCharacteristicRef ref, Millis timeout, const std::atomic<bool>& stop) = 0;
    // Asks for a larger MTU; returns the MTU in effect, or 0 or less when the
    // stack does not tell (some stacks negotiate by themselves).
    virtual int requestMtu(int mtu) = 0;

    // Writes exactly `bytes` to the subscribed characteristic. False when no
    // link is up. The central copies the bytes before it returns.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;

    // Drops the link (no disconnect event follows).
    virtual void disconnect() = 0;
};

}  // namespace irr::link
