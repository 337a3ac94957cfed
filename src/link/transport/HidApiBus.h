#pragma once
// HidBus over hidapi (hidraw backend on Linux).

#include "link/transport/HidTransport.h"

namespace irr::link {

class HidApiBus final : public HidBus {
public:
    HidApiBus();
    ~HidApiBus() override;
    HidApiBus(const HidApiBus&) = delete;
    HidApiBus& operator=(const HidApiBus&) = delete;

    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    HidOpenResult open(const HidDeviceInfo& info) override;
};

}  // namespace irr::link
