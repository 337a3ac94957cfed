// The IR library's exchanges against the simulated unit, without the task:
// what the backup and the IR jobs build on.
#include "link/jobs/IrTransfers.h"
#include "support/SimulatedUnit.h"

#include <gtest/gtest.h>

#include <vector>

namespace irr::link {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<Byte>;

// Puts patterned slot images through upload, store and read-back against a simulated unit, and
// compares what the unit holds with what went out. The fixture plugs in a fresh unit for each test
// and builds one HidExchange on it. An image goes into a preview buffer first, a store then puts
// that buffer into a slot the unit picks, and a read fetches it by slot number. Faults set on the
// unit alter its answers, and its report count shows how far a transfer got.
Bytes patternImage(Byte seed)
{
    Bytes image(kIRSlotImageSize);
    // Without i / 251 the pattern would repeat every 256 bytes. With seed 1, index 0 gives 1 and
    // index 256 gives 3328 + 1 + 1, which is 2 as a byte.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<Byte>(i * 13 + i / 251 + seed);
    return image;
}

// The length is not checked here: the vector must hold at least kIRSlotImageSize bytes.
std::span<const Byte, kIRSlotImageSize> whole(const Bytes& b) { return std::span<const Byte, kIRSlotImageSize>(b.data(), kIRSlotImageSize); }
std::span<Byte, kIRSlotImageSize> whole(Bytes& b) { return std::span<Byte, kIRSlotImageSize>(b.data(), kIRSlotImageSize); }

class IrTransfersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = unit.plugInAndOpen();
        ASSERT_TRUE(device);
        hid = std::make_unique<HidExchange>(*device, stop, Millis{5});
    }
    sim::SimulatedUnit unit;
    std::atomic<bool> stop{false};
    std::unique_ptr<HidDevice> device;
    // Declared after the device, so it is destroyed before the device it was built on.
    std::unique_ptr<HidExchange> hid;
};

TEST_F(IrTransfersTest, AnImageGoesUpIntoEitherBufferIsStoredAndReadsBackWhole)
{
    const Bytes first = patternImage(1);
    const Bytes second = patternImage(2);
    ASSERT_TRUE(uploadSlotImage(*hid, 0, whole(first), stop));
    ASSERT_TRUE(uploadSlotImage(*hid, 1, whole(second), stop));
    EXPECT_EQ(unit.previewImage(0), first);
    EXPECT_EQ(unit.previewImage(1), second);

    const StoreOutcome stored = storePreviewBuffer(*hid, 1, Millis{200});
    ASSERT_EQ(stored.kind, StoreOutcome::Stored);
    EXPECT_EQ(stored.slot, 2);  // the first slot the unit has free
    EXPECT_EQ(unit.slotImage(2), second);
    EXPECT_TRUE(std::equal(stored.name.begin(), stored.name.end(), second.begin() + 64513));

    // Neighbouring pattern bytes differ, so a stretch the read left at 0xAA cannot match the
    // image.
    Bytes back(kIRSlotImageSize, 0xAA);
    ASSERT_TRUE(readSlotImage(*hid, 2, 1024, whole(back), Millis{200}, stop));
    EXPECT_EQ(back, second);
}

TEST_F(IrTransfersTest, AFullLibraryRefusesTheStore)
{
    // A name in every slot leaves the store no free one.
    unit.withData([](sim::UnitData& d) {
        for (IRName& n : d.irNames)
            n[0] = 'x';
    });
    EXPECT_EQ(storePreviewBuffer(*hid, 0, Millis{200}).kind, StoreOutcome::Refused);
    unit.setReplyFault(sim::ReplyFault::Silent);
    EXPECT_EQ(storePreviewBuffer(*hid, 0, Millis{30}).kind, StoreOutcome::NoReply);
}

// An answer is taken only for the store it answers: noise, or an answer that
// came twice and is read by the next store, names a slot the IR never went to.
TEST_F(IrTransfersTest, AStoreAnswerNotForThisImageIsAMismatch)
{
    const Bytes first = patternImage(1);
    const Bytes second = patternImage(2);
    // The check rests on the name: if both images had the same one, a leftover answer could pass
    // for the new one.
    ASSERT_NE(slotNameOfImage(whole(first)), slotNameOfImage(whole(second)));

    ASSERT_TRUE(uploadSlotImage(*hid, 0, whole(first), stop));
    unit.setReplyFault(sim::ReplyFault::Duplicate);
    const StoreOutcome once = storePreviewBuffer(*hid, 0, Millis{200}, slotNameOfImage(whole(first)));
    ASSERT_EQ(once.kind, StoreOutcome::Stored);
    EXPECT_EQ(once.slot, 2);
    unit.setReplyFault(sim::ReplyFault::None);
    ASSERT_TRUE(uploadSlotImage(*hid, 0, whole(second), stop));
    const StoreOutcome next = storePreviewBuffer(*hid, 0, Millis{200}, slotNameOfImage(whole(second)));
    EXPECT_EQ(next.kind, StoreOutcome::Stored);
    EXPECT_EQ(next.slot, 5);  // the next free slot, not the first answer once more
    EXPECT_EQ(unit.slotImage(5), second);

    unit.setReplyFault(sim::ReplyFault::Garbage);
    EXPECT_EQ(storePreviewBuffer(*hid, 0, Millis{200}, slotNameOfImage(whole(second))).kind, StoreOutcome::Mismatch);
}

TEST_F(IrTransfersTest, EachTransferStopsAtTheFirstFailure)
{
    Bytes image(kIRSlotImageSize, 0x55);
    unit.storeSlotImage(7, patternImage(3));
    unit.setReplyFault(sim::ReplyFault::Silent);
    // Leaves only the request for piece 9 unanswered. Pieces 0 to 9 make ten reports, so a count
    // of 10 also rules out a retry.
    unit.setFaultFilter([](const sim::Report& r) { return r[1] == 0x0D && r[3] == 0 && r[4] == 9; });
    const std::size_t before = unit.reportCount();
    EXPECT_FALSE(readSlotImage(*hid, 7, 1008, whole(image), Millis{30}, stop));
    EXPECT_EQ(unit.reportCount() - before, 10u);
    // Slot 200 and a count of 1025 fail before anything is sent, so the total stays at 10.
    EXPECT_FALSE(readSlotImage(*hid, 200, 1008, whole(image), Millis{30}, stop));
    EXPECT_FALSE(readSlotImage(*hid, 7, 1025, whole(image), Millis{30}, stop));
    EXPECT_EQ(unit.reportCount() - before, 10u);

    unit.unplugAfterReports(100);
    EXPECT_FALSE(uploadSlotImage(*hid, 0, whole(image), stop));
    EXPECT_EQ(unit.reportCount() - before, 110u);

    stop = true;  // closing: not even the first piece goes out
    device = unit.plugInAndOpen();
    ASSERT_TRUE(device);
    // The fixture's hid was built on the device just replaced, so the new device needs its own
    // exchange.
    HidExchange again(*device, stop);
    EXPECT_FALSE(uploadSlotImage(again, 0, whole(image), stop));
    EXPECT_EQ(unit.reportCount() - before, 110u);
}

}  // namespace
}  // namespace irr::link
