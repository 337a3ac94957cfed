#pragma once
// What a frame writer needs of the Bluetooth LE link: one write of exactly the
// frame's bytes to the unit's characteristic. The Bluetooth LE link implements it.

#include <cstdint>
#include <span>

namespace irr::link {

class BleWriter {
public:
    virtual ~BleWriter() = default;
    // Each call gets a buffer of its own; the implementation may keep a copy.
    virtual bool writeFrame(std::span<const std::uint8_t> frame) = 0;
};

}  // namespace irr::link
