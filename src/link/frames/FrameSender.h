#pragma once
// Sends frames over whichever link is up: a 65-byte report over USB
// (ConnState 1), exactly the frame's bytes over Bluetooth LE (ConnState 2),
// nothing without a link. Each link task owns one sender with its transport.

#include "link/core/LinkState.h"
#include "link/frames/BleWriter.h"
#include "link/frames/Frame.h"
#include "link/transport/HidTransport.h"

namespace irr::link {

class FrameSender {
public:
    explicit FrameSender(const LinkState& state, HidDevice* usb = nullptr, BleWriter* ble = nullptr)
        : state_(state), usb_(usb), ble_(ble)
    {
    }

    void setUsbDevice(HidDevice* usb) { usb_ = usb; }
    void setBleWriter(BleWriter* ble) { ble_ = ble; }

    // True when the frame went out. A lost frame is not retried: the unit keeps
    // its old value and the next edit of that block sends it again.
    bool send(const Frame& frame);

private:
    const LinkState& state_;
    HidDevice* usb_;
    BleWriter* ble_;
};

}  // namespace irr::link
