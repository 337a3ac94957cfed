#pragma once
// What the Bluetooth LE task needs of a central: the adapter's state, a
// discovery bounded in time and filtered on a service (and optionally a name),
// one connection at a time with its services and characteristics, notifications
// of one characteristic, and writes of exactly the given bytes.
//
// Every blocking call returns within its time-out. write() and disconnect() may
// be called from any thread; the rest from the Bluetooth LE task only. Events
// arrive on a thread of the central's own and must not block for long: the task
// queues them and handles them on its own thread.

#include "link/core/Timing.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace irr::link {

// The first 32-bit field of a UUID, e.g. 0x0000FFE0 of 0000FFE0-0000-1000-8000-00805F9B34FB.
using BleUuid32 = std::uint32_t;

struct BlePeer {
    std::string address;            // the central's handle for the device
    std::string name;               // advertised name, may be empty
    std::vector<BleUuid32> services;  // advertised service UUIDs
};

struct BleCharacteristicInfo {
    BleUuid32 uuid = 0;
    bool canNotify = false;
    bool canWrite = false;
};

struct BleServiceInfo {
    BleUuid32 uuid = 0;
    std::vector<BleCharacteristicInfo> characteristics;
};

// Where one characteristic of the connected device sits in its service list.
struct BleCharacteristicRef {
    int service = -1;
    int characteristic = -1;
};

struct BleDiscoveryFilter {
    BleUuid32 service = 0;
    std::string nameContains;  // empty: any name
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

    // Looks for devices that advertise `filter.service` (and whose name contains
    // `filter.nameContains`) for `timeout`, in the order found. Returns early,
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
    // Asks for a larger MTU; returns the MTU in effect (some stacks negotiate by themselves).
    virtual int requestMtu(int mtu) = 0;

    // Writes exactly `bytes` to the subscribed characteristic. False when no
    // link is up. The central copies the bytes before it returns.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;

    // Drops the link (no disconnect event follows).
    virtual void disconnect() = 0;
};

}  // namespace irr::link
