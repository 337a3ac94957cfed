// The IR library's frames, without a unit.
#include "link/jobs/IrFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace irr::link {
namespace {

// Builds the IR library's frames from fixed arguments and compares their bytes, and expects an
// empty optional for arguments out of range. The upload test cuts one patterned slot image into
// pieces of 62 bytes, while the other test covers the short command frames.
std::vector<Byte> countingImage()
{
    std::vector<Byte> image(kIRSlotImageSize);
    // i * 7 alone repeats every 256 bytes. Adding i / 256 shifts each page by one, so image[0] is
    // 0 but image[256] is 1.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<Byte>(i * 7 + i / 256);
    return image;
}

struct PieceCase {
    Byte buffer;
    int k;
    Byte code;
    Byte index;
    int bytes;  // image bytes the piece carries
};

TEST(IrFrames, UploadPiecesCountThroughTheCodesOfTheirBuffer)
{
    const std::vector<Byte> image = countingImage();
    const std::span<const Byte, kIRSlotImageSize> span(image.data(), kIRSlotImageSize);
    // Buffer 0 uses codes from 0x00 and buffer 1 from 0x05, plus the high byte of k: 1057 is
    // 0x421, so 0x04 or 0x09 with index 0x21. That piece starts at 65534 and has 2 bytes left.
    const PieceCase cases[] = {
        {0, 0, 0x00, 0x00, 62},     {0, 255, 0x00, 0xFF, 62},   {0, 256, 0x01, 0x00, 62},
        {0, 1057, 0x04, 0x21, 2},   {1, 0, 0x05, 0x00, 62},     {1, 255, 0x05, 0xFF, 62},
        {1, 256, 0x06, 0x00, 62},   {1, 1056, 0x09, 0x20, 62},  {1, 1057, 0x09, 0x21, 2},
        {7, 3, 0x05, 0x03, 62},  // any buffer but 0 is buffer 1
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "buffer " << int(c.buffer) << " piece " << c.k);
        const std::optional<Frame> f = frames::uploadIRPiece(c.buffer, c.k, span);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->report[0], 0);
        EXPECT_EQ(f->report[1], c.code);
        EXPECT_EQ(f->report[2], c.index);
        EXPECT_TRUE(f->usbOnly);
        const std::size_t first = static_cast<std::size_t>(c.k) * 62;
        for (int i = 0; i < 62; ++i) {
            const Byte want = i < c.bytes ? image[first + static_cast<std::size_t>(i)] : 0;
            ASSERT_EQ(f->report[3 + static_cast<std::size_t>(i)], want) << i;
        }
    }
    // Pieces run from 0 to 1057; either side of that gives no frame.
    EXPECT_FALSE(frames::uploadIRPiece(0, 1058, span));
    EXPECT_FALSE(frames::uploadIRPiece(1, -1, span));
}

TEST(IrFrames, SlotAndBlockArgumentsAreCheckedBeforeAnythingIsBuilt)
{
    EXPECT_FALSE(frames::deleteIR(200));
    EXPECT_FALSE(frames::deleteIR(255));
    EXPECT_FALSE(frames::getIRBlock(200, 0));
    EXPECT_FALSE(frames::getIRBlock(0, 1024));
    EXPECT_FALSE(frames::getIRBlock(0, -1));

    const Frame del = *frames::deleteIR(199);
    EXPECT_EQ(std::vector<Byte>(del.report.begin(), del.report.begin() + 3), (std::vector<Byte>{0, 0x0C, 199}));
    // 1007 is 0x03EF, sent high byte first after the slot.
    const Frame block = *frames::getIRBlock(12, 1007);
    EXPECT_EQ(std::vector<Byte>(block.report.begin(), block.report.begin() + 5),
              (std::vector<Byte>{0, 0x0D, 0x0C, 0x03, 0xEF}));
    // As with uploads, any buffer number but 0 becomes 1.
    const Frame save = frames::saveIR(9);
    EXPECT_EQ(std::vector<Byte>(save.report.begin(), save.report.begin() + 3), (std::vector<Byte>{0, 0x0B, 1}));
    EXPECT_EQ(frames::formatIRFS().report[1], 0x0E);
    for (const Frame& f : {del, block, save, frames::formatIRFS()})
        EXPECT_TRUE(std::all_of(f.report.begin() + f.length, f.report.end(), [](Byte b) { return b == 0; }));
}

}  // namespace
}  // namespace irr::link
