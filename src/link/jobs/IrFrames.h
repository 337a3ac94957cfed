#pragma once
// Frames of the IR library (USB only): the slot image goes to a preview buffer
// in 62-byte pieces, a preview buffer is stored in a free slot, slots are
// deleted, read back in 64-byte blocks, or the whole library is erased.
// Builders only: no I/O, no state, no allocation.

#include "link/core/PresetConfig.h"
#include "link/frames/Frame.h"

#include <optional>
#include <span>

namespace irr::link::frames {

inline constexpr int kUploadPieceBytes = 62;
inline constexpr int kUploadPieces = 1058;  // 1,057 full pieces, then the last 2 bytes of the image
inline constexpr Byte kUploadBaseBuffer0 = 0x00;  // codes 0x00..0x04
inline constexpr Byte kUploadBaseBuffer1 = 0x05;  // codes 0x05..0x09
inline constexpr int kIRBlockBytes = 64;
inline constexpr int kIRExportBlocks = 1008;   // the audio part of the image (64,512 bytes)
inline constexpr int kIRImageBlocks = 1024;    // the whole image
inline constexpr int kPreviewBuffers = 2;

// Any buffer number but 0 means buffer 1, as the unit only has two.
constexpr Byte previewBuffer(Byte buffer) { return buffer != 0 ? 1 : 0; }

// Piece k (0..1057) of `image` (65,536 bytes) for a preview buffer; nothing
// for a piece number outside the image.
std::optional<Frame> uploadIRPiece(Byte buffer, int k, std::span<const Byte, kIRSlotImageSize> image);
Frame saveIR(Byte buffer);
std::optional<Frame> deleteIR(Byte slot);                // nothing for a slot above 199
std::optional<Frame> getIRBlock(Byte slot, int block);   // nothing outside slot 0..199, block 0..1023
Frame formatIRFS();

}  // namespace irr::link::frames
