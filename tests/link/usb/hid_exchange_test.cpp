// Request and reply over the simulated unit: only a whole, timely report counts.
#include "link/frames/FrameBuilders.h"
#include "link/usb/HidExchange.h"
#include "support/SimulatedUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

namespace irr::link {
namespace {

using namespace std::chrono_literals;

// Sends single requests through HidExchange and checks which incoming reports it accepts as the
// reply. Each test builds its own exchange on the device the fixture opened, then makes the
// simulated unit answer late, twice, too briefly or not at all. Wrong pairings show because slots
// 0 and 1 carry different names, and the shared stop flag can end a wait from another thread.
class HidExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = unit.plugInAndOpen();
        ASSERT_TRUE(device);
    }
    sim::SimulatedUnit unit;
    std::atomic<bool> stop{false};
    std::unique_ptr<HidDevice> device;
};

TEST_F(HidExchangeTest, ALateReplyIsNotTakenForTheNextOne)
{
    HidExchange hid(*device, stop, Millis{5});
    // The answer comes 40 ms after the request, past the 10 ms wait but within the sleep, so it
    // already lies waiting when slot 0 is asked for.
    unit.setLatency(40ms);
    Reply reply{};
    EXPECT_FALSE(hid.exchange(frames::getIRName(1), reply, Millis{10}));
    std::this_thread::sleep_for(60ms);  // the answer for slot 1 has come in meanwhile
    unit.setLatency(0ms);
    ASSERT_TRUE(hid.exchange(frames::getIRName(0), reply, Millis{200}));
    EXPECT_EQ(nameFromBytes(std::span(reply).first(kNameLength)), "Cab 0");
}

TEST_F(HidExchangeTest, ADuplicatedReplyIsNotTakenForTheNextOne)
{
    HidExchange hid(*device, stop, Millis{5});
    // The unit answers the first request twice; the second copy must not pass
    // for the answer to the next request.
    auto first = std::make_shared<bool>(true);
    // std::exchange yields true once and false from then on, so only the first request is answered
    // twice. Copies of the filter share the one flag.
    unit.setFaultFilter([first](const sim::Report&) { return std::exchange(*first, false); });
    unit.setReplyFault(sim::ReplyFault::Duplicate);
    Reply reply{};
    ASSERT_TRUE(hid.exchange(frames::getIRName(1), reply, Millis{200}));
    EXPECT_EQ(nameFromBytes(std::span(reply).first(kNameLength)), "Cab 1");
    ASSERT_TRUE(hid.exchange(frames::getIRName(0), reply, Millis{200}));
    EXPECT_EQ(nameFromBytes(std::span(reply).first(kNameLength)), "Cab 0");
}

TEST_F(HidExchangeTest, ShortErrorAndSilenceAreFailures)
{
    HidExchange hid(*device, stop, Millis{5});
    Reply reply{};
    // One byte less than the 64 of a whole report.
    unit.setReplyFault(sim::ReplyFault::Short, 63);
    EXPECT_FALSE(hid.exchange(frames::getSettings(), reply, Millis{50}));
    unit.setReplyFault(sim::ReplyFault::Silent);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(hid.exchange(frames::getSettings(), reply, Millis{30}));
    // Silence has to use up the whole wait; an earlier return would cut off a slow but valid
    // answer.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 30ms);
    unit.setReplyFault(sim::ReplyFault::None);
    EXPECT_TRUE(hid.exchange(frames::getSettings(), reply, Millis{50}));
    unit.unplug();
    EXPECT_FALSE(hid.exchange(frames::getSettings(), reply, Millis{50}));
}

TEST_F(HidExchangeTest, StopEndsALongWait)
{
    HidExchange hid(*device, stop, Millis{5});
    unit.setReplyFault(sim::ReplyFault::Silent);
    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        stop = true;
    });
    const auto t0 = std::chrono::steady_clock::now();
    Reply reply{};
    EXPECT_FALSE(hid.exchange(frames::getSettings(), reply, Millis{30000}));
    // The wait alone would last 30 s, so ending within 5 s shows the stop did it. EXPECT rather
    // than ASSERT keeps the test going to the join, without which the thread's destructor would
    // terminate the program.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    stopper.join();
}

}  // namespace
}  // namespace irr::link
