// The full USB read-out (2,251 request/reply exchanges and the select frame)
// against the simulated unit: once with replies at once, which is the
// program's own cost, and once with 1 ms per report, the pace of a full-speed
// interrupt endpoint. The wire alone needs 2,251 x 1 ms; the counters say how
// far above that the read-out lands and what share of it is our software.
#include "link/usb/UsbReadout.h"
#include "support/QuietLinkUi.h"
#include "support/SimulatedUnit.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/prctl.h>

namespace irr::link {
namespace {

constexpr double kWireMinimumSeconds = kReadoutExchanges * 1e-3;

void BM_UsbReadout(benchmark::State& st)
{
    // Sleeps of a millisecond should not pick up the default 50 us timer slack.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const auto latency = std::chrono::microseconds(st.range(0));
    sim::SimulatedUnit unit;
    unit.setRecording(false);
    unit.setLatency(latency);
    unit.plugIn();
    auto device = unit.open(unit.enumerate(kUsbVendorId, kUsbProductId).front()).device;
    LinkState state;
    state.setConnState(connUsb);
    HidExchange hid(*device, state.StopThreads);
    FrameSender sender(state, device.get());
    sim::QuietLinkUi ui;
    const Timing timing;

    double seconds = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        UsbReadout readout(state, hid, sender, ui, timing);
        if (readout.run() != ReadoutResult::Completed) {
            st.SkipWithError("read-out failed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perReadout = seconds / static_cast<double>(st.iterations());
    st.counters["exchanges"] = kReadoutExchanges;
    st.counters["us_per_exchange"] = perReadout * 1e6 / kReadoutExchanges;
    if (latency.count() == 0)
        st.counters["share_of_wire_pct"] = 100.0 * perReadout / kWireMinimumSeconds;
    else
        st.counters["ratio_to_wire_min"] = perReadout / (kWireMinimumSeconds * static_cast<double>(latency.count()) / 1000.0);
    device->close();
}

BENCHMARK(BM_UsbReadout)->ArgName("latency_us")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UsbReadout)->ArgName("latency_us")->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace irr::link

BENCHMARK_MAIN();
