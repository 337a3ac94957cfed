#pragma once
// The Bluetooth LE central over Qt Bluetooth (BlueZ on Linux). Qt's objects
// live on a thread of their own with its event loop; the blocking calls post
// their work there and wait for its end with a time-out, so the link task
// never waits without bound. Needs a QCoreApplication (the program has one).
//
// Qt 6.4 has no call to ask for an MTU on Linux: BlueZ negotiates the largest
// one the device offers while connecting, and requestMtu() reports it.

#include "link/transport/BleCentral.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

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

private:
    friend class Worker;
    void emitValue(std::vector<std::uint8_t> value, int gattStatus);
    void emitDisconnected();

    QThread thread_;
    Worker* worker_ = nullptr;  // lives on thread_, deleted there
    std::mutex eventsMutex_;    // held while an event is delivered, so setEvents(nullptr) waits for it
    BleEvents* events_ = nullptr;
};

}  // namespace irr::link
