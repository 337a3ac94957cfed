#pragma once
// Firmware update of a unit in recovery mode: the image (a .frm file or the
// one built into the program) goes over in numbered 32-byte chunks, each
// acknowledged, between a start/erase and a finish frame.
//
// The image is raw bytes that we never look into; only its size is checked,
// and it is checked before anything is sent, so a refused file leaves the unit
// untouched. A chunk index travels in two bytes, which bounds the size.

#include "link/frames/Frame.h"
#include "link/usb/UsbJobs.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace irr::link {

enum FirmwareWireCode : Byte {
    cmdFwStart = 0xB8,
    cmdFwErase = 0xEE,
    cmdFwChunk = 0xEA,
    cmdFwFinish = 0xE2,
};

namespace firmware {

inline constexpr std::size_t kChunkBytes = 32;
inline constexpr std::size_t kSizeGrain = 16;          // an image is a whole number of these
inline constexpr std::size_t kEraseUnitBytes = 131072;  // the unit erases its flash in 128 KiB units
inline constexpr std::size_t kMaxChunks = 65536;        // chunk index 0..0xFFFF
inline constexpr std::size_t kMaxImageBytes = kMaxChunks * kChunkBytes;  // 2 MiB

// Texts the recovery page shows.
inline constexpr const char* kPickerWrongText = "WRONG FIRMWARE!";
inline constexpr const char* kNoFileText = "Select correct firmware file!";
inline constexpr const char* kFileWrongText = "Firmware file is wrong!";
inline constexpr const char* kOpenFilter = "Firmwares (*.frm)|*.frm|All files (*.*)|*.*";

// The update stopped at the erase: `res` is the byte count of the erase reply
// (0 when none came), `data` its byte 2.
std::string eraseFailedText(int res, int data);

// A size the unit can take: not zero, a multiple of 16, at most 2 MiB.
bool sizeIsValid(std::uint64_t size);
// What the picker puts into the file label for a chosen file of `size` bytes:
// the path, or "WRONG FIRMWARE!". The picker lets 0 through (the job refuses
// it), a size above 2 MiB not.
std::string pickerLabel(const std::string& path, std::uint64_t size);

// Units of 128 KiB to erase: size / 131072 + 0.5 rounded half to even, which is
// every unit the image touches, plus one for an odd whole number of units.
int eraseCount(std::uint64_t size);
std::size_t chunkCount(std::uint64_t size);  // size / 32 rounded up
double progressMaximum(std::uint64_t size);  // size / 32 + 4

Frame start();
Frame erase(Byte units);
// Chunk i of `image`: index high byte first, then up to 32 bytes (a short
// last chunk is zero-padded). Nothing for an index past the image or 0xFFFF.
std::optional<Frame> chunk(std::span<const Byte> image, std::size_t i);
Frame finish();

struct LoadError {
    std::string text;
};
// Reads a whole .frm file. Refuses a missing or unreadable file and a size
// that is not valid, reading no more than the largest valid image.
std::variant<std::vector<Byte>, LoadError> loadFile(const std::string& path);

// The image built into the program (Qt resource ":/firmware.bin", present
// only when the build was given one). Empty when there is none.
std::vector<Byte> builtinImage();

}  // namespace firmware

// Runs mailbox command 7 (pcFirmware) with CmdFileName: empty = the built-in
// image. Every other command goes to `others` when given.
class FirmwareJobs : public JobRunner {
public:
    explicit FirmwareJobs(std::vector<Byte> builtin, JobRunner* others = nullptr);

    void runUsbJob(const Command& cmd, UsbJobContext& context) override;

private:
    void update(UsbJobContext& context, const std::string& path);

    std::vector<Byte> builtin_;
    JobRunner* others_;
};

}  // namespace irr::link
