/*
 * Puts a simulated Bluetooth LE unit behind the link task's central interface and installs that
 * task in the start-up hooks. The task gets a central it alone owns, each call of which goes
 * straight to the unit the test also holds.
 */
#include "support/window/BleTaskOnUnit.h"

#include "editor/connection/BleTaskHandle.h"
#include "support/SimulatedBleUnit.h"

namespace irr::sim {

namespace {

// Hands the task a central that shares the unit with the test.
class ForwardingCentral final : public link::BleCentral {
public:
    explicit ForwardingCentral(std::shared_ptr<link::BleCentral> to) : to_(std::move(to)) {}
    void setEvents(link::BleEvents* e) override { to_->setEvents(e); }
    bool adapterOn() override { return to_->adapterOn(); }
    // `stop` is passed on by reference, so the unit sees the flag change during the call.
    std::vector<link::BlePeer> discover(const link::BleDiscoveryFilter& f, link::Millis t,
                                        const std::atomic<bool>& stop) override
    {
        return to_->discover(f, t, stop);
    }
    std::optional<std::vector<link::BleServiceInfo>> connect(const link::BlePeer& p, link::Millis t,
                                                             const std::atomic<bool>& stop) override
    {
        return to_->connect(p, t, stop);
    }
    bool subscribe(link::BleCharacteristicRef r, link::Millis t, const std::atomic<bool>& stop) override
    {
        return to_->subscribe(r, t, stop);
    }
    int requestMtu(int mtu) override { return to_->requestMtu(mtu); }
    bool write(std::span<const std::uint8_t> bytes) override { return to_->write(bytes); }
    void disconnect() override { to_->disconnect(); }

private:
    // Shared, since the factory hands out a unique_ptr: destroying the central drops one
    // reference, not the test's unit.
    std::shared_ptr<link::BleCentral> to_;
};

}  // namespace

editor::StartupHooks withBleTaskOn(std::shared_ptr<SimulatedBleUnit> unit, editor::StartupHooks hooks)
{
    // One handle goes into both hooks, so the window and the task meet on the same object.
    auto handle = std::make_shared<editor::BleTaskHandle>();
    hooks.bleTask = handle;
    // The lambda copies its captured pointer at each call, so it can make another central on the
    // same unit.
    hooks.btPoolThread = editor::bleLinkTaskFactory(
        handle, [unit = std::move(unit)] { return std::make_unique<ForwardingCentral>(unit); });
    return hooks;
}

}  // namespace irr::sim
