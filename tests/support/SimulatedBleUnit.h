#pragma once
// A simulated unit in Bluetooth LE range, seen through a simulated central:
// it advertises the unit's service, offers the characteristic 0xFFE1, answers
// the read-out requests and the password with its own data (the same UnitData
// as the simulated HID unit), records every value written to it and injects
// faults: a password, "busy on USB", silence, garbage and short notifications
// before each answer, wrong and duplicated answers, a connection that never
// completes, dropping the link after N writes. Other devices (not the unit) can be put in range too.
//
// Answers arrive on a thread of the simulation's own, as a radio's would.
// Thread-safe: the link task talks to it while the test looks on.

#include "link/transport/BleCentral.h"
#include "support/HangBound.h"
#include "support/SimulatedUnit.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace irr::sim {

using BleValue = std::vector<Byte>;

// Answers that are not the one asked for: `Wrong` answers another slot,
// preset or chunk of the same kind (chunk 7 for chunk 0), `Duplicate` sends
// the right answer twice.
enum class BleAnswerFault { None, Wrong, Duplicate };

class SimulatedBleUnit : public link::BleCentral {
public:
    static constexpr const char* kUnitAddress = "C0:FF:EE:00:00:01";
    static constexpr const char* kUnitName = "BLUMO:IR II";

    SimulatedBleUnit();
    ~SimulatedBleUnit() override;
    SimulatedBleUnit(const SimulatedBleUnit&) = delete;
    SimulatedBleUnit& operator=(const SimulatedBleUnit&) = delete;

    // --- the unit's data ------------------------------------------------
    void withData(const std::function<void(UnitData&)>& f);
    UnitData data() const;

    // --- the air --------------------------------------------------------
    void setAdapterOn(bool on);
    void setUnitInRange(bool inRange);
    void setUnitName(std::string name);
    // Whether the adapter reports the unit's advertised service (default) or
    // no service data at all for it.
    void setUnitAdvertisesService(bool advertises);
    // What the unit offers once connected (default: service 0xFFE0 with 0xFFE1).
    void setUnitServices(std::vector<link::BleServiceInfo> services);
    // A device that is not the unit: it never answers. Found before the unit
    // when `first`.
    void addOtherDevice(link::BlePeer peer, std::vector<link::BleServiceInfo> services, bool first);

    // --- the unit's behaviour -------------------------------------------
    // The unit asks for this PIN before it tells its device information.
    void setPassword(std::optional<std::int32_t> pin);
    void setUsbBusy(bool busy);      // answers every device-information request with "busy on USB"
    void setSilent(bool silent);     // answers nothing
    void setNoise(bool noise);       // malformed, short and out-of-range values before each answer
    void setConnectHangs(bool hang);  // connecting never completes
    // A Bluetooth stack that stops answering: the adapter look-up, discovery
    // and connecting block, whatever their bounds, until this is cleared.
    void setNeverAnswers(bool never);
    // The MTU the central reports after the request (0 or less: it does not
    // tell; default: the one asked for) and the one the link really carries:
    // longer notifications arrive cut to `carried` - 3 bytes (0: no limit).
    void setMtu(int reported, int carried);
    // Answers of `type` arrive cut to `length` bytes.
    void cutAnswers(Byte type, std::size_t length);
    // The next `times` requests for which `pick` is true (null: every request)
    // get `fault` (a negative `times`: every one from now on).
    void setAnswerFault(BleAnswerFault fault, int times = 1, std::function<bool(const BleValue&)> pick = nullptr);
    // Drops the link right after the n-th write from now on (0 = off).
    void dropLinkAfterWrites(int n);
    // Holds the n-th write from now on (0 = off) before it is answered: the
    // writer waits in it until resume(), at most 10 s. A test can then change
    // things at a known point of an exchange.
    void pauseAfterWrites(int n);
    bool waitUntilPaused(std::chrono::milliseconds timeout = kHangBound) const;
    void resume();
    // Drops the link now, as a unit switched off would.
    void dropLink();
    // Sends one value as the unit would, now (when linked and subscribed).
    void notify(BleValue value, int gattStatus = 0);
    // The settings message the unit sends, with its settings as they are now.
    BleValue settingsValue() const;

    // --- what the unit saw ----------------------------------------------
    std::vector<BleValue> writes() const;
    std::size_t writeCount() const;
    void clearWrites();
    bool waitForWrites(std::size_t count, std::chrono::milliseconds timeout = kHangBound) const;
    // Frames only (values that start with the zero byte), in order.
    std::vector<BleValue> frames() const;
    int discoveries() const;
    int adapterChecks() const;  // how often the central was asked whether the adapter is on
    // How many calls are blocked in a stack that never answers.
    int callsHanging() const;
    std::vector<std::string> connectAttempts() const;  // addresses, in order
    std::vector<std::chrono::steady_clock::time_point> connectTimes() const;
    int requestedMtu() const;
    bool linked() const;
    bool subscribed() const;

    // --- BleCentral -----------------------------------------------------
    void setEvents(link::BleEvents* events) override;
    bool adapterOn() override;
    std::vector<link::BlePeer> discover(const link::BleDiscoveryFilter& filter, link::Millis timeout,
                                        const std::atomic<bool>& stop) override;
    std::optional<std::vector<link::BleServiceInfo>> connect(const link::BlePeer& peer, link::Millis timeout,
                                                             const std::atomic<bool>& stop) override;
    bool subscribe(link::BleCharacteristicRef ref, link::Millis timeout, const std::atomic<bool>& stop) override;
    int requestMtu(int mtu) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    void disconnect() override;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// The unit's answers, for tests that build their own values.
BleValue bleDeviceInfoValue(const std::string& version, const std::string& serial);

}  // namespace irr::sim
