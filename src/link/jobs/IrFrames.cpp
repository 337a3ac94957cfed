/*
 * Turns IR library requests into single USB reports: a code in byte 1, its arguments from byte 2
 * on, and a length that counts byte 0 too. Builders that take a slot, piece or block number check
 * it first and return nothing when it is out of range.
 */
#include "link/jobs/IrFrames.h"

#include "link/core/WireCodes.h"

#include <algorithm>

namespace irr::link::frames {

namespace {

Frame usbFrame(Byte code, std::initializer_list<Byte> payload)
{
    Frame f;
    f.report[1] = code;
    std::copy(payload.begin(), payload.end(), f.report.begin() + 2);
    f.length = 2 + static_cast<int>(payload.size());
    f.usbOnly = true;
    return f;
}

bool isSlot(Byte slot) { return slot < kIRSlotCount; }

}  // namespace

std::optional<Frame> uploadIRPiece(Byte buffer, int k, std::span<const Byte, kIRSlotImageSize> image)
{
    if (k < 0 || k >= kUploadPieces)
        return std::nullopt;
    const Byte base = previewBuffer(buffer) == 0 ? kUploadBaseBuffer0 : kUploadBaseBuffer1;
    // The piece number is split over the code and byte 2: piece 1057 for buffer 1 gives code 5 + 4
    // = 9 and byte 2 = 33.
    Frame f = usbFrame(static_cast<Byte>(base + (k >> 8)), {static_cast<Byte>(k & 0xFF)});
    const std::size_t first = static_cast<std::size_t>(k) * kUploadPieceBytes;
    // Piece 1057 starts at 65,534, so only 2 bytes are left and the frame length becomes 5.
    const std::size_t count = std::min<std::size_t>(kUploadPieceBytes, image.size() - first);
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(first), count, f.report.begin() + 3);
    f.length = 3 + static_cast<int>(count);
    return f;
}

Frame saveIR(Byte buffer) { return usbFrame(cmdSaveIR, {previewBuffer(buffer)}); }

std::optional<Frame> deleteIR(Byte slot)
{
    if (!isSlot(slot))
        return std::nullopt;
    return usbFrame(cmdDeleteIR, {slot});
}

std::optional<Frame> getIRBlock(Byte slot, int block)
{
    if (!isSlot(slot) || block < 0 || block >= kIRImageBlocks)
        return std::nullopt;
    return usbFrame(cmdGetIRBlock, {slot, static_cast<Byte>(block >> 8), static_cast<Byte>(block & 0xFF)});
}

Frame formatIRFS() { return usbFrame(cmdFormatIRFS, {}); }

}  // namespace irr::link::frames
