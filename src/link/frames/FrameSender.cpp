/*
 * Routes each frame by the link state read at that moment; a missing transport or a partial USB
 * write gives false.
 */
#include "link/frames/FrameSender.h"

namespace irr::link {

bool FrameSender::send(const Frame& frame)
{
    switch (state_.connState()) {
    case connUsb:
        return usb_ != nullptr && usb_->write(frame.usbReport()) == kOutReportSize;
    case connBle:
        return !frame.usbOnly && ble_ != nullptr && ble_->writeFrame(frame.bytes());
    default:
        return false;
    }
}

}  // namespace irr::link
