#pragma once
// The IR library's exchanges with the opened unit, shared by the IR jobs and
// the preset backup: send a slot image into a preview buffer, store a preview
// buffer in a free slot, read a slot image back block by block.
//
// Each stops at the first write or read that fails, so a caller never goes on
// with half an image, and none waits longer than one reply's time-out.

#include "link/core/LinkState.h"
#include "link/usb/HidExchange.h"

#include <atomic>
#include <optional>
#include <span>

namespace irr::link {

// Sends `image` to preview buffer `buffer` (0, or 1 for any other value) as
// 1,058 reports back to back; the unit answers none of them. False when a
// write failed (the unit is gone) or `stop` was set; the unit's buffer then
// holds part of the image.
bool uploadSlotImage(HidExchange& hid, Byte buffer, std::span<const Byte, kIRSlotImageSize> image,
                     const std::atomic<bool>& stop);

struct StoreOutcome {
    enum Kind {
        Stored,     // slot and name are the unit's
        Refused,    // the unit stored nothing (255)
        BadSlot,    // the unit named a slot that does not exist (200..254)
        NoReply,    // no whole reply within the time-out
        Mismatch,   // the answer is not the one for this store: another IR's name, or a slot already taken
    };
    Kind kind = NoReply;
    Byte slot = 0;   // as the unit sent it
    IRName name{};   // reply bytes 2..63
};

// The name the unit reports for a slot that holds `image`: the first 62 bytes
// of the image's name area.
IRName slotNameOfImage(std::span<const Byte, kIRSlotImageSize> image);

// Asks the unit to store preview buffer `buffer` in a free slot of its choice.
// When the name of the image in that buffer is known, an answer that carries
// another name is no answer to this store (noise, or an earlier answer come
// twice): Mismatch, and the slot it names is not to be believed.
StoreOutcome storePreviewBuffer(HidExchange& hid, Byte buffer, Millis timeout,
                                const std::optional<IRName>& expectedName = std::nullopt);

// Reads blocks 0..blocks-1 of `slot` into `image` (64 bytes each); the rest of
// `image` is left alone. False at the first block without a whole reply, for
// a slot above 199, a block count outside 0..1024, or once `stop` is set.
bool readSlotImage(HidExchange& hid, Byte slot, int blocks, std::span<Byte, kIRSlotImageSize> image,
                   Millis timeout, const std::atomic<bool>& stop);

}  // namespace irr::link
