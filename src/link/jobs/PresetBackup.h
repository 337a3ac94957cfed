#pragma once
// Preset backup file (.bkp): one preset record and the IR slot images it
// plays, so a preset can move between units with its sound.
//
// Layout, no header: the 1024-byte record, then 65,536 bytes per IR block.
// The record's IR mode (byte 192) says how many blocks follow and which slot
// byte of the IR block each belongs to:
//   mode 1 single: 1 block  (slot byte 207)
//   mode 2 duo:    2 blocks (207, 231)
//   mode 3 quad:   4 blocks (207, 231, 213, 237)
//   mode 4 serial: 4 blocks, the third unused and zero (207, 231, -, 237)
//   any other mode, and mode 4 as older files hold it: 1 block of zeros, no IR.
// A file whose size does not match its record is refused whole.

#include "link/frames/Frame.h"
#include "link/usb/UsbJobs.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace irr::link {

namespace backup {

inline constexpr std::size_t kRecordBytes = kPresetSize;
inline constexpr std::size_t kBlockBytes = kIRSlotImageSize;
inline constexpr int kMaxBlocks = 4;
inline constexpr std::size_t kMaxFileBytes = kRecordBytes + kMaxBlocks * kBlockBytes;
inline constexpr std::size_t kIRModeByte = 192;  // IR.Index in the record
// Record byte of the slot that block j plays.
inline constexpr std::array<std::size_t, kMaxBlocks> kSlotBytes{207, 231, 213, 237};
// Blocks of 64 bytes read back per slot: all but the last, which the unit keeps to itself.
inline constexpr int kReadBlocks = 1023;
inline constexpr int kRecordChunks = 17;       // cmdWritePreset frames per record
inline constexpr int kRecordChunkBytes = 62;   // the last chunk carries 32

inline constexpr const char* kSaveFilter = "BKP files (*.bkp)|*.bkp|All files (*.*)|*.*";
inline constexpr const char* kOpenFilter = "BKPs (*.bkp)|*.bkp|All files (*.*)|*.*";

struct Layout {
    int fileBlocks = 1;                      // blocks in the file
    std::array<bool, kMaxBlocks> used{};     // blocks that carry an IR
    int usedCount() const;
};
// The layout a record of IR mode `mode` is written with.
Layout layoutFor(Byte mode);
std::size_t fileSizeFor(const Layout& layout);

struct BackupFile {
    TPresetConfig record{};
    Layout layout;
    std::vector<std::vector<Byte>> blocks;  // layout.fileBlocks images of 65,536 bytes
};

struct Error {
    std::string text;
};

// Takes a whole file apart; every size is checked against the record's mode.
std::variant<BackupFile, Error> parse(std::span<const Byte> bytes);
// The file's bytes; nothing when the blocks do not fit the layout.
std::optional<std::vector<Byte>> serialize(const BackupFile& file);

// What makes a record unfit to load (a version byte of 0, which no stored
// preset has; an IR mode other than 1..4; a slot byte above 199), or nothing
// when it can be loaded.
std::optional<std::string> recordProblem(const TPresetConfig& record);
// What makes one of the file's IR images unfit to upload (its slot marker is
// not there), naming the IR; nothing when every image the record plays is whole.
std::optional<std::string> imageProblem(const BackupFile& file);
// The name of block j as the player knows it ("IR", "IR A" .. "IR D").
const char* blockName(const Layout& layout, int j);

// Reads at most one byte more than the largest backup, so a huge file costs nothing.
std::variant<BackupFile, Error> readFile(const std::string& path);
// Replaces `path` only once every byte is on disk; an old file stays whole
// when anything fails. Returns the reason on failure.
std::optional<std::string> writeFile(const std::string& path, std::span<const Byte> bytes);

// The save dialog's answer as written: ".bkp" added when it has no extension.
std::string withBkpExtension(const std::string& chosen);

// Chunk k (0..16) of the record for cmdWritePreset; nothing outside that.
std::optional<Frame> writePresetChunk(const TPresetConfig& record, int k);

}  // namespace backup

// Runs mailbox commands 10 (export the current preset with its IRs to
// CmdFileName) and 11 (import CmdFileName into the current preset, its IRs
// into new slots). Every other command goes to `others` when given. The
// current preset is the one the command was bound to when it was queued; a
// selection made while the job waits or runs does not move it.
//
// Neither leaves half a result: the export writes its file only when every IR
// was read whole; the import checks the whole file before sending anything and
// changes the preset (on the unit and in the images) only after all its IRs
// were stored.
class PresetBackupJobs : public JobRunner {
public:
    // Says which field of an imported record holds a value the editor's pages
    // (or the rename box) would never write, or nothing when all are fine.
    using RecordCheck = std::function<std::optional<std::string>(const TPresetConfig&)>;

    explicit PresetBackupJobs(JobRunner* others = nullptr, RecordCheck check = {});

    void runUsbJob(const Command& cmd, UsbJobContext& context) override;

private:
    // `preset` is the preset the command was bound to when the player acted.
    void exportPreset(UsbJobContext& context, const std::string& path, Byte preset);
    void importPreset(UsbJobContext& context, const std::string& path, Byte preset);

    JobRunner* others_;
    RecordCheck check_;
};

}  // namespace irr::link
