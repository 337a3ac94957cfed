// The IR slot image that travels between the editor and the unit.
//
// A slot image is 65,536 bytes:
//   bytes 0 .. 64,511       16,128 IEEE float32 samples, little-endian; the first
//                           8,192 are the IR at 48 kHz, the rest are zero
//   byte 64,512             the marker 0x22
//   bytes 64,513 .. 65,535  the IR's name, Latin-1, zero-padded
// The codec converts only the sample area; the marker and the name are the
// upload job's. Decoding never looks past byte 64,511, and turns NaN and
// infinities (which a corrupt slot could hold) into zeros.
//
// "Slot values" are doubles that hold exactly the float32 values of the slot.
// Every function writes at most the size of its destination and fills the part
// of the destination it does not convert with zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace irr::signal {

inline constexpr std::size_t kIrSampleCount = 8192;       // samples of an IR, 48 kHz
inline constexpr std::size_t kRawBufferLength = 8320;     // IR samples then 128 zeros
inline constexpr std::size_t kSlotValueCapacity = 16384;  // room of a slot-value buffer
inline constexpr std::size_t kSlotSampleCount = 16128;    // float32 samples in a slot
inline constexpr std::size_t kSlotAudioBytes = 64512;     // kSlotSampleCount * 4
inline constexpr std::size_t kSlotMarkerOffset = 64512;
inline constexpr std::uint8_t kSlotMarker = 0x22;
inline constexpr std::size_t kSlotNameOffset = 64513;
inline constexpr std::size_t kSlotNameBytes = 1023;
inline constexpr std::size_t kSlotImageBytes = 65536;

// raw samples -> slot values (rounded to float32; non-finite -> 0). Converts
// min(raw, slotValues) values; returns that count.
std::size_t rawToSlotValues(std::span<const double> raw, std::span<double> slotValues);

// slot values -> image bytes 0 .. 64,511 (float32 LE). Converts at most 16,128
// values and writes at most min(image.size(), 64,512) bytes; the image's bytes
// past 64,511 are not touched. Returns the bytes written.
std::size_t slotValuesToImage(std::span<const double> slotValues, std::span<std::uint8_t> image);

// image bytes 0 .. 64,511 -> slot values (non-finite -> 0). Reads at most
// 64,512 bytes whatever image.size() is. Returns the values decoded.
std::size_t imageToSlotValues(std::span<const std::uint8_t> image, std::span<double> slotValues);

// slot values -> raw samples (non-finite -> 0). Copies min(slotValues, raw)
// values; returns that count.
std::size_t slotValuesToRaw(std::span<const double> slotValues, std::span<double> raw);

}  // namespace irr::signal
