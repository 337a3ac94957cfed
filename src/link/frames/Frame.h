#pragma once
// One message to the unit: byte 0 = 0 (the HID report number over USB), byte 1
// the wire code, then the payload. Over USB the whole 65-byte report goes out,
// zero after the payload; over Bluetooth LE exactly `length` bytes.

#include "link/core/DeviceProtocol.h"

#include <array>
#include <cstdint>
#include <span>

namespace irr::link {

struct Frame {
    std::array<std::uint8_t, kOutReportSize> report{};
    int length = 2;        // bytes that make up the frame (the Bluetooth LE write)
    bool usbOnly = false;  // never sent over Bluetooth LE

    std::uint8_t code() const { return report[1]; }
    std::span<const std::uint8_t> bytes() const { return std::span(report).first(static_cast<std::size_t>(length)); }
    std::span<const std::uint8_t, kOutReportSize> usbReport() const { return report; }
};

}  // namespace irr::link
