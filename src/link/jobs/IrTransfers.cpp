/*
 * Runs the IR requests over the open USB connection and turns the unit's replies into slot
 * numbers, names and image bytes. Uploading only writes, while storing and reading wait for the
 * reply to each request before going on. The two long transfers look at the stop flag before each
 * report, so a stop request takes effect after at most one more exchange.
 */
#include "link/jobs/IrTransfers.h"

#include "link/jobs/IrFrames.h"
#include "signal/ir/SlotCodec.h"

#include <algorithm>

namespace irr::link {

bool uploadSlotImage(HidExchange& hid, Byte buffer, std::span<const Byte, kIRSlotImageSize> image,
                     const std::atomic<bool>& stop)
{
    for (int k = 0; k < frames::kUploadPieces; ++k) {
        if (stop.load(std::memory_order_acquire))
            return false;
        const std::optional<Frame> piece = frames::uploadIRPiece(buffer, k, image);
        if (!piece || !hid.send(*piece))
            return false;
    }
    return true;
}

IRName slotNameOfImage(std::span<const Byte, kIRSlotImageSize> image)
{
    IRName name{};
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(signal::kSlotNameOffset), kNameLength, name.begin());
    return name;
}

StoreOutcome storePreviewBuffer(HidExchange& hid, Byte buffer, Millis timeout, const std::optional<IRName>& expectedName)
{
    StoreOutcome out;
    Reply reply{};
    // `out` still says NoReply at this point, so a failed exchange needs no further marking.
    if (!hid.exchange(frames::saveIR(buffer), reply, timeout))
        return out;
    out.slot = reply[1];
    std::copy_n(reply.begin() + 2, kNameLength, out.name.begin());
    // The order decides: 255 is a refusal whatever name comes with it, and a wrong name outranks a
    // bad slot, so slot 230 under an unexpected name is Mismatch, not BadSlot.
    if (out.slot == 255)
        out.kind = StoreOutcome::Refused;
    else if (expectedName && out.name != *expectedName)
        out.kind = StoreOutcome::Mismatch;
    else if (out.slot >= kIRSlotCount)
        out.kind = StoreOutcome::BadSlot;
    else
        out.kind = StoreOutcome::Stored;
    return out;
}

bool readSlotImage(HidExchange& hid, Byte slot, int blocks, std::span<Byte, kIRSlotImageSize> image,
                   Millis timeout, const std::atomic<bool>& stop)
{
    if (slot >= kIRSlotCount || blocks < 0 || blocks > frames::kIRImageBlocks)
        return false;
    Reply reply{};
    for (int block = 0; block < blocks; ++block) {
        if (stop.load(std::memory_order_acquire))
            return false;
        const std::optional<Frame> request = frames::getIRBlock(slot, block);
        if (!request || !hid.exchange(*request, reply, timeout))
            return false;
        // Block 1023 lands at 65,472 and ends exactly at 65,536. Blocks already copied remain in
        // `image` when a later one fails.
        std::copy(reply.begin(), reply.end(),
                  image.begin() + static_cast<std::ptrdiff_t>(block) * frames::kIRBlockBytes);
    }
    return true;
}

}  // namespace irr::link
