// The Qt Bluetooth central on a machine without a usable adapter (a build or
// test machine): every call returns within its bound and nothing is linked.
#include "link/transport/QtBleCentral.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

namespace irr::link {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class QtCentralTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "ble_qt_central_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            app = new QCoreApplication(argc, argv);
    }
    static inline QCoreApplication* app = nullptr;
};

TEST_F(QtCentralTest, EveryCallEndsWithinItsBoundAndNothingIsLinked)
{
    const auto t0 = Clock::now();
    {
        QtBleCentral central;
        const bool on = central.adapterOn();
        std::atomic<bool> stop{false};
        const auto d0 = Clock::now();
        const auto found = central.discover(BleDiscoveryFilter{0xFFE0}, Millis{200}, stop);
        EXPECT_LT(Clock::now() - d0, 3s);
        if (!on) {
            EXPECT_TRUE(found.empty());
        }
        // A device the discovery did not report cannot be connected.
        const auto c0 = Clock::now();
        EXPECT_FALSE(central.connect(BlePeer{"00:11:22:33:44:55", "x", {0xFFE0}}, Millis{300}, stop).has_value());
        EXPECT_LT(Clock::now() - c0, 3s);
        EXPECT_FALSE(central.subscribe(BleCharacteristicRef{0, 0}, Millis{200}, stop));
        const std::uint8_t bytes[] = {7, 10, 20};
        EXPECT_FALSE(central.write(bytes));
        central.disconnect();
    }
    EXPECT_LT(Clock::now() - t0, 10s);
}

}  // namespace
}  // namespace irr::link
