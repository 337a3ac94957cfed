#pragma once
// A simulated unit on a simulated HID bus. It keeps its own 128 presets,
// settings, program-change map, IR names, 200 IR slot images and two preview
// buffers, answers the read-out requests and the IR library's transfers,
// applies every frame it receives to its own data, records every output
// report, and injects faults: silence, garbage, short replies, refused
// (NAKed) requests, an open that the system refuses, unplugging after N
// reports. Thread-safe: the link task talks to it while the test plugs,
// unplugs and inspects.

#include "link/core/LinkState.h"
#include "link/transport/HidTransport.h"
#include "support/HangBound.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace irr::sim {

using link::Byte;
using Report = std::array<Byte, link::kOutReportSize>;
using ReplyBytes = std::array<Byte, link::kReportSize>;

// What the unit holds.
struct UnitData {
    std::array<link::TPresetConfig, link::kPresetCount> bank{};
    link::TPresetConfig live{};  // the current preset as being played
    Byte current = 0;
    link::TGlobalConfig settings{};
    std::array<link::IRName, link::kIRSlotCount> irNames{};
    std::string version;  // up to 16 characters, zero-padded on the wire
    std::string serial;   // up to 12 characters
    int goodbyes = 0;

    // Distinct, recognisable content: every preset and byte differs.
    static UnitData sample();
};

// What a unit in recovery mode was sent, as it assembled it.
struct FirmwareLog {
    int starts = 0;
    int erases = 0;
    int eraseUnits = 0;        // byte 2 of the last erase
    std::vector<Byte> image;   // the chunks taken, in order, 32 bytes each
    int chunks = 0;            // chunks taken since the last start
    int finishes = 0;
};

enum class ReplyFault {
    None,
    Silent,   // no reply at all (the read times out)
    Garbage,  // 64 bytes of noise
    Short,    // fewer than 64 bytes
    Nak,      // the request's output report is refused: the write fails and the unit never acts on it
    Duplicate,  // the reply arrives twice
};

class SimulatedUnit : public link::HidBus {
public:
    SimulatedUnit();
    ~SimulatedUnit() override;

    // --- the unit's data ------------------------------------------------
    void withData(const std::function<void(UnitData&)>& f);
    UnitData data() const;
    void setProductString(std::string product);  // contains "Recovery" in recovery mode
    // A unit in recovery mode answers only the firmware frames: the erase
    // with a zero report, each chunk taken in order with byte 2 = 0 (a chunk
    // out of order with 2). After the finish frame it reboots: it leaves the
    // bus and, when plugged in again, is a normal unit.
    FirmwareLog firmware() const;
    // Whole records written with cmdWritePreset (17 chunks in order); each
    // replaces the current preset, played and stored.
    int presetWrites() const;

    // --- the IR library ---------------------------------------------------
    // A slot's image (65,536 bytes); empty when the slot holds none.
    std::vector<Byte> slotImage(int slot) const;
    // Puts an image into a slot as a store would: the slot's name becomes the
    // first 62 bytes of the image's name area.
    void storeSlotImage(int slot, std::vector<Byte> image);
    // Preview buffer 0 or 1 as the uploads left it (65,536 bytes, zero at first).
    std::vector<Byte> previewImage(int buffer) const;
    // Upload pieces received into a preview buffer since the last plug-in.
    int uploadPieces(int buffer) const;

    // --- the cable ------------------------------------------------------
    void plugIn();
    void unplug();
    bool pluggedIn() const;

    // --- faults ---------------------------------------------------------
    void setReplyFault(ReplyFault fault, int shortLength = 10);
    // Only requests for which `pick` is true get the fault; null = all.
    void setFaultFilter(std::function<bool(const Report&)> pick);
    // Rewrites a reply before it is sent (and before any fault applies to it):
    // a unit that answers with bytes of its own choosing. Null = off.
    void setReplyEditor(std::function<void(const Report& request, ReplyBytes& reply)> edit);
    // Unplugs right after the n-th output report from now on (0 = off).
    void unplugAfterReports(int n);
    // The system refuses to open the node (no permission on hidraw).
    void setOpenDenied(bool denied);
    // Each reply arrives this long after its request (a full-speed interrupt
    // endpoint moves one report per millisecond).
    void setLatency(std::chrono::microseconds latency);
    void setRecording(bool on);

    // --- what the unit saw ----------------------------------------------
    std::vector<Report> reports() const;
    std::size_t reportCount() const;
    void clearReports();
    bool waitForReports(std::size_t count, std::chrono::milliseconds timeout = kHangBound) const;
    int opens() const;
    int devicesOpen() const;  // opened and not yet closed
    int searches() const;     // how often the bus was searched for units, plugged in or not

    // --- HidBus ---------------------------------------------------------
    std::vector<link::HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    link::HidOpenResult open(const link::HidDeviceInfo& info) override;
    // Plugs the unit in and opens it as the USB task would, for tests that
    // talk to the device directly; null when the bus lists no unit or the
    // open is refused.
    std::unique_ptr<link::HidDevice> plugInAndOpen();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// Payload-free helpers for the tests: the bytes of a report from byte 1 on,
// up to the last non-zero byte (at least the code).
std::vector<Byte> frameHead(const Report& r, int length);

}  // namespace irr::sim
