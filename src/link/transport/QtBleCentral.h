#pragma once
// The Bluetooth LE central over Qt Bluetooth (BlueZ on Linux). Qt's objects
// live on a thread of their own with its event loop; the blocking calls post
// their work there and wait for its end with a time-out, so the link task
// never waits without bound. Needs a QCoreApplication (the program has one).
//
// Qt 6.4 has no call to ask for an MTU on Linux: BlueZ negotiates the largest
// one the device offers while connecting, and requestMtu() reports it (or -1
// when Qt does not know it).
//
// A Bluetooth stack that stops answering (D-Bus calls that never return)
// blocks only the central's thread. At destruction that thread gets a bounded
// time to end; if it does not, it and the objects it runs are left to the
// process exit on purpose, since destroying a running QThread aborts.

#include "link/transport/BleCentral.h"

#include <atomic>
#include <memory>
#include <mutex>

class QThread;

namespace irr::link {

class QtBleCentral final : public BleCentral {
public:
    QtBleCentral();
    ~QtBleCentral() override;
    QtBleCentral(const QtBleCentral&) = delete;
    QtBleCentral& operator=(const QtBleCentral&) = delete;

    void setEvents(BleEvents* events) override;
    bool adapterOn() override;
    std::vector<BlePeer> discover(const BleDiscoveryFilter& filter, Millis timeout,
                                  const std::atomic<bool>& stop) override;
    std::optional<std::vector<BleServiceInfo>> connect(const BlePeer& peer, Millis timeout,
                                                       const std::atomic<bool>& stop) override;
    bool subscribe(BleCharacteristicRef ref, Millis timeout, const std::atomic<bool>& stop) override;
    int requestMtu(int mtu) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    void disconnect() override;

    class Worker;  // the Qt side, on the central's thread
    // Where the worker delivers events; shared with the worker so that a
    // worker left running past the central's end still finds it.
    struct EventSink {
        std::mutex mutex;  // held while an event is delivered, so setEvents(nullptr) waits for it
        BleEvents* events = nullptr;
        void value(std::vector<std::uint8_t> value, int gattStatus);
        void disconnected();
    };

private:
    std::shared_ptr<EventSink> sink_ = std::make_shared<EventSink>();
    QThread* thread_ = nullptr;  // deleted with the central unless it would not end
    Worker* worker_ = nullptr;   // lives on thread_
};

}  // namespace irr::link
