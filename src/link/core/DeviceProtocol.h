#pragma once
// Constants of the unit's protocol that the editor and the simulated unit share.

#include <cstdint>

namespace irr::link {

inline constexpr std::uint16_t kUsbVendorId = 0x0483;
inline constexpr std::uint16_t kUsbProductId = 0xBEAF;
inline constexpr const char* kRecoveryMarker = "Recovery";  // case-sensitive, in the product string

inline constexpr int kReportSize = 64;       // HID input report
inline constexpr int kOutReportSize = 65;    // report number 0, then the 64-byte frame

inline constexpr int kIRSlotCount = 200;
inline constexpr int kIRSlotImageSize = 65536;

// The unit keeps the Bluetooth password XOR this mask in the low 16 bits.
inline constexpr std::int32_t kBTPassMask = 0x5A3C;

}  // namespace irr::link
