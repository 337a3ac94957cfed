// Feeds the Bluetooth LE read-out a chain of values cut from the input: each
// value is one length byte followed by that many bytes (a short tail is the
// last value). Whatever the unit sends, nothing is stored outside the images'
// tables and the current preset stays inside the bank.
#include "link/ble/BleReadout.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace irr::link;

struct NullWriter : BleWriter {
    bool writeFrame(std::span<const std::uint8_t> frame) override { return !frame.empty(); }
};

struct NullUi : LinkUi {
    void showSplash() override {}
    void showRecoveryPage() override {}
    void showReadoutStart() override {}
    void showFirmwareRefused(const std::string&) override {}
    void showReadoutProgress(int value) override
    {
        if (value < 0 || value > kBleProgressMax)
            std::abort();
    }
    void showReadoutFailed(const std::string&) override {}
    void showConnected() override {}
    void refreshIRLists() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static LinkState state;
    static NullWriter writer;
    static NullUi ui;
    BleReadout readout(state, writer, ui);
    state.setConnState(connBle);

    std::span<const std::uint8_t> rest(data, size);
    // Let the chain start past the gate most of the time, so the later steps are reached.
    if (!rest.empty() && (rest[0] & 1) != 0) {
        std::uint8_t info[29] = {7, '1', '.', '5', '0'};
        readout.handle(info);
    }
    while (!rest.empty()) {
        const std::size_t n = std::min<std::size_t>(rest[0], rest.size() - 1);
        const auto value = rest.subspan(1, n);
        (void)parseBleMessage(value);
        readout.handle(value, 0);
        rest = rest.subspan(1 + n);
    }
    if (state.withImages([](const LinkImages& i) { return i.CurPresetNo; }) >= kPresetCount)
        std::abort();
    return 0;
}
