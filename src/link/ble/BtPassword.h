#pragma once
// The Bluetooth password is stored XOR the device mask; showing and storing
// apply the same mask, so a typed number comes back unchanged.

#include "link/core/DeviceProtocol.h"

#include <cstdint>

namespace irr::link {

constexpr std::int32_t maskBTPass(std::int32_t typed) { return typed ^ kBTPassMask; }
constexpr std::int32_t unmaskBTPass(std::int32_t stored) { return stored ^ kBTPassMask; }

}  // namespace irr::link
