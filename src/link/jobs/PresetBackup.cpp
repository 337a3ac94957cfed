/*
 * Copies one preset between the unit and a backup file, together with the IR images it plays. The
 * functions in `backup` turn a record and its images into file bytes and back, and a Layout
 * derived from the record's mode byte tells them how many blocks to expect and which carry an IR.
 * Export takes the stored record from the shared images, reads the slots over HID, then serializes
 * and writes. Import parses and checks first, then uploads and stores the images one by one,
 * patches the slot numbers the unit answered into the record, and sends that in chunks. The shared
 * images are touched through withImages, and StopThreads silences failure messages.
 */
#include "link/jobs/PresetBackup.h"

#include "link/core/WireCodes.h"
#include "link/jobs/IrTransfers.h"
#include "signal/ir/SlotCodec.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace irr::link {

namespace backup {

namespace fs = std::filesystem;

namespace {

// Going through u8string makes the path read the bytes as UTF-8 whatever the system's narrow
// encoding is.
fs::path pathFromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// The smallest size parse accepts: 1,024 + 65,536 = 66,560 bytes. A single-IR file has this size
// too, so size alone does not tell whether an IR is present.
constexpr std::size_t kNoIRFileSize = kRecordBytes + kBlockBytes;

}  // namespace

// Can be lower than fileBlocks: serial has 4 blocks in the file but 3 in use, and a preset without
// an IR has 1 and 0. Progress totals count these, file sizes count fileBlocks.
int Layout::usedCount() const { return static_cast<int>(std::count(used.begin(), used.end(), true)); }

Layout layoutFor(Byte mode)
{
    switch (mode) {
    case 1: return Layout{1, {true, false, false, false}};
    case 2: return Layout{2, {true, true, false, false}};
    case 3: return Layout{4, {true, true, true, true}};
    case 4: return Layout{4, {true, true, false, true}};  // serial plays the slotNos of bytes 207, 231, 237
    // One block in the file, none in use: the block is still written and expected, but no slot is
    // read or uploaded for it.
    default: return Layout{1, {}};
    }
}

// Duo, for example, gives 1,024 + 2 * 65,536 = 132,096 bytes, and quad or serial 263,168, which
// equals kMaxFileBytes.
std::size_t fileSizeFor(const Layout& layout)
{
    return kRecordBytes + static_cast<std::size_t>(layout.fileBlocks) * kBlockBytes;
}

// Checks sizes only. A mode outside 1 to 4 still parses when the file is 66,560 bytes long;
// importPreset relies on recordProblem and imageProblem to judge the contents afterwards.
std::variant<BackupFile, Error> parse(std::span<const Byte> bytes)
{
    // Has to come first: the copy of the record and the look at its mode byte below both need at
    // least kRecordBytes bytes.
    if (bytes.size() < kNoIRFileSize)
        return Error{"it is too short to hold a preset and its IR (" + std::to_string(bytes.size()) + " bytes)"};
    BackupFile file;
    std::memcpy(&file.record, bytes.data(), kRecordBytes);
    const Byte mode = bytes[kIRModeByte];
    file.layout = layoutFor(mode);
    // A serial preset saved as older files did: the record and one block of zeros.
    if (mode == 4 && bytes.size() == kNoIRFileSize)
        file.layout = layoutFor(0);
    // Computed after the serial exception above, so a serial file of 66,560 bytes is measured
    // against one block and not four.
    const std::size_t expected = fileSizeFor(file.layout);
    if (bytes.size() != expected)
        return Error{"its size (" + std::to_string(bytes.size()) + " bytes) does not match its preset's IR mode "
                     + std::to_string(mode) + ", which needs " + std::to_string(expected) + " bytes"};
    file.blocks.reserve(static_cast<std::size_t>(file.layout.fileBlocks));
    for (int j = 0; j < file.layout.fileBlocks; ++j) {
        // Block 0 starts at byte 1,024, block 1 at 66,560. The size check above guarantees that
        // the last block ends exactly at the end of the input.
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(kRecordBytes + static_cast<std::size_t>(j) * kBlockBytes);
        file.blocks.emplace_back(first, first + static_cast<std::ptrdiff_t>(kBlockBytes));
    }
    return file;
}

// Returns the first problem found, worded to follow "is not a preset backup that can be loaded: "
// in importPreset's message, hence no capital and no full stop.
std::optional<std::string> recordProblem(const TPresetConfig& record)
{
    const auto bytes = record.bytes();
    if (record.General.Version == 0)
        return std::string("its preset's General.Version byte is 0, which marks a preset that was never stored");
    const Byte mode = bytes[kIRModeByte];
    if (mode < 1 || mode > 4)
        return "its preset's IR mode is " + std::to_string(mode) + ", not 1 to 4";
    // All four slot bytes are checked whatever the mode, so a single-IR preset is refused for a
    // bad byte 237 even though it plays byte 207 alone.
    for (const std::size_t at : kSlotBytes)
        if (bytes[at] >= kIRSlotCount)
            return "its preset names IR slot " + std::to_string(bytes[at]) + ", which does not exist";
    return std::nullopt;
}

// `j` is the block's position in the file and must lie in 0 to fileBlocks - 1; it is not checked
// here.
const char* blockName(const Layout& layout, int j)
{
    if (layout.fileBlocks == 1)
        return "IR";
    static constexpr const char* names[] = {"IR A", "IR B", "IR C", "IR D"};
    // Quad plays the blocks as A, C, B, D; duo and serial in block order.
    static constexpr int quadOrder[] = {0, 2, 1, 3};
    // Quad and serial both have 4 file blocks, so the used count tells them apart. Block 1 is "IR
    // C" in quad but "IR B" in serial, where block 3 is "IR D".
    return names[layout.usedCount() == 4 ? quadOrder[j] : j];
}

std::optional<std::string> imageProblem(const BackupFile& file)
{
    for (int j = 0; j < file.layout.fileBlocks; ++j) {
        const auto at = static_cast<std::size_t>(j);
        // Unused blocks hold zeros and would fail the marker test. Missing or wrongly sized blocks
        // are passed over without a report; for a file that went through parse there are none.
        if (!file.layout.used[at] || at >= file.blocks.size() || file.blocks[at].size() != kBlockBytes)
            continue;
        const Byte marker = file.blocks[at][signal::kSlotMarkerOffset];
        if (marker != signal::kSlotMarker) {
            static constexpr char hex[] = "0123456789ABCDEF";
            // One hex digit per half of the byte: 0x5C gives 5 and 12, shown as "0x5C".
            const std::string found{'0', 'x', hex[marker >> 4], hex[marker & 0xF]};
            return std::string("its ") + blockName(file.layout, j) + " is damaged: the IR image's marker byte (byte "
                   + std::to_string(signal::kSlotMarkerOffset) + ") is " + found + " instead of 0x22";
        }
    }
    return std::nullopt;
}

// The inverse of parse. Unused blocks must be present at full size too, because parse finds a
// block by its position.
std::optional<std::vector<Byte>> serialize(const BackupFile& file)
{
    if (file.layout.fileBlocks < 1 || file.layout.fileBlocks > kMaxBlocks
        || file.blocks.size() != static_cast<std::size_t>(file.layout.fileBlocks))
        return std::nullopt;
    std::vector<Byte> out;
    out.reserve(fileSizeFor(file.layout));
    const auto record = file.record.bytes();
    out.insert(out.end(), record.begin(), record.end());
    for (const std::vector<Byte>& block : file.blocks) {
        if (block.size() != kBlockBytes)
            return std::nullopt;
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

std::variant<BackupFile, Error> readFile(const std::string& path)
{
    const fs::path file = pathFromUtf8(path);
    std::error_code ec;
    // The error_code overload does not throw, so a missing path, a directory and a failed lookup
    // all end in the same message.
    if (!fs::is_regular_file(file, ec))
        return Error{"there is no such file"};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error{"it could not be opened"};
    // The one spare byte tells a file of exactly the largest size from a larger one, which would
    // otherwise be cut off and pass as complete.
    std::vector<Byte> bytes(kMaxFileBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end before the buffer is full sets eofbit and failbit, which is the normal case
    // here; badbit alone marks a real read error.
    if (in.bad())
        return Error{"it could not be read"};
    // Shrinks the buffer to what was read, so parse sees the file's true size.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes)
        return Error{"it is larger than any preset backup"};
    return parse(bytes);
}

std::optional<std::string> writeFile(const std::string& path, std::span<const Byte> bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit. Every
    // return before that leaves an existing backup untouched.
    QSaveFile out(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString().toStdString();
    const qint64 written = out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        // Taken before cancelWriting, so the text describes the failed write and not the
        // cancelling.
        const std::string reason = out.errorString().toStdString();
        out.cancelWriting();
        return reason;
    }
    if (!out.commit())
        return out.errorString().toStdString();
    return std::nullopt;
}

// Any extension counts, not just .bkp: "Lead" becomes "Lead.bkp", while "Lead.txt" stays, and so
// does "Lead 1.2", whose extension is ".2".
std::string withBkpExtension(const std::string& chosen)
{
    if (pathFromUtf8(chosen).has_extension())
        return chosen;
    return chosen + ".bkp";
}

// Byte 1 of the report is the command, byte 2 the chunk number, and the record's bytes start at 3.
// A full chunk therefore fills 3 + 62 = 65 bytes.
std::optional<Frame> writePresetChunk(const TPresetConfig& record, int k)
{
    if (k < 0 || k >= kRecordChunks)
        return std::nullopt;
    Frame f;
    f.usbOnly = true;
    f.report[1] = cmdWritePreset;
    f.report[2] = static_cast<Byte>(k);
    const std::size_t first = static_cast<std::size_t>(k) * kRecordChunkBytes;
    // Chunks 0 to 15 cover 16 * 62 = 992 bytes, so chunk 16 takes min(62, 1,024 - 992) = 32 and
    // its length is 35.
    const std::size_t n = std::min<std::size_t>(kRecordChunkBytes, kRecordBytes - first);
    const auto bytes = record.bytes();
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(first), n, f.report.begin() + 3);
    f.length = 3 + static_cast<int>(n);
    return f;
}

}  // namespace backup

namespace {

bool stopping(const UsbJobContext& context) { return context.state.StopThreads.load(std::memory_order_acquire); }

// Silent during shutdown: the slot transfers are given the same stop flag, and one that ends
// because of it is no failure to show the player.
void fail(UsbJobContext& context, const std::string& text)
{
    if (!stopping(context))
        context.ui.showBackupFailed(text);
}

// Keeps the last part of the path, converted from and to UTF-8 so that names outside ASCII survive
// in the message.
std::string displayName(const std::string& path)
{
    const std::u8string name = std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
    return std::string(name.begin(), name.end());
}

using backup::blockName;

std::string slotList(const std::vector<int>& slotNos)
{
    std::string out;
    for (std::size_t i = 0; i < slotNos.size(); ++i)
        out += (i == 0 ? "" : ", ") + std::to_string(slotNos[i]);
    return out;
}

}  // namespace

// `others` is kept as a plain pointer and not owned, so it must outlive this object. An empty
// `check` leaves recordProblem as the sole check of the record.
PresetBackupJobs::PresetBackupJobs(JobRunner* others, RecordCheck check) : others_(others), check_(std::move(check)) {}

void PresetBackupJobs::runUsbJob(const Command& cmd, UsbJobContext& context)
{
    if (cmd.number != pcExportPreset && cmd.number != pcImportPreset) {
        if (others_ != nullptr)
            others_->runUsbJob(cmd, context);
        return;
    }
    // Without a USB connection the command is dropped with no message.
    if (context.state.connState() != connUsb)
        return;
    // A negative boundPreset means the command carries no preset; the current one is then read
    // under withImages.
    const int preset = cmd.boundPreset >= 0
        ? cmd.boundPreset
        : context.state.withImages([](const LinkImages& images) { return int(images.CurPresetNo); });
    // Keeps the index into PresetBank in range, and has to precede the casts to Byte below.
    if (preset >= kPresetCount)
        return;
    if (cmd.number == pcExportPreset)
        exportPreset(context, cmd.CmdFileName, static_cast<Byte>(preset));
    else
        importPreset(context, cmd.CmdFileName, static_cast<Byte>(preset));
}

void PresetBackupJobs::exportPreset(UsbJobContext& context, const std::string& path, Byte preset)
{
    // One preset throughout: the record and the IRs its slot bytes name both
    // come from the preset as stored on the unit, taken in one look, so a file
    // never pairs one preset's record with another's IRs.
    const TPresetConfig stored
        = context.state.withImages([preset](const LinkImages& images) { return images.PresetBank[preset]; });
    const auto storedBytes = stored.bytes();
    std::array<Byte, backup::kMaxBlocks> slotNos{};
    for (int j = 0; j < backup::kMaxBlocks; ++j)
        slotNos[static_cast<std::size_t>(j)] = storedBytes[backup::kSlotBytes[static_cast<std::size_t>(j)]];
    // A mode outside 1 to 4 is no error for an export: no slot is checked or read, and the file
    // gets the record and one block of zeros.
    const backup::Layout layout = backup::layoutFor(storedBytes[backup::kIRModeByte]);
    for (int j = 0; j < backup::kMaxBlocks; ++j) {
        if (layout.used[static_cast<std::size_t>(j)] && slotNos[static_cast<std::size_t>(j)] >= kIRSlotCount) {
            fail(context, std::string("The preset's ") + blockName(layout, j) + " names slot "
                              + std::to_string(slotNos[static_cast<std::size_t>(j)])
                              + ", which does not exist. No file was written.");
            return;
        }
    }

    backup::BackupFile file;
    file.layout = layout;
    // Every block starts at full size and zeroed. Serial's third block stays that way, and the
    // fixed-size span passed to readSlotImage needs exactly this length.
    file.blocks.assign(static_cast<std::size_t>(layout.fileBlocks), std::vector<Byte>(backup::kBlockBytes, 0));
    const int total = layout.usedCount();
    int done = 0;
    for (int j = 0; j < layout.fileBlocks; ++j) {
        if (!layout.used[static_cast<std::size_t>(j)])
            continue;
        const Byte slot = slotNos[static_cast<std::size_t>(j)];
        // Counted before the read, so the player sees the IR being worked on. Blocks copied from
        // an earlier one count as well, which lets the count reach the total.
        context.ui.showBackupProgress(++done, total);
        // A slot that two blocks play is read once.
        int same = -1;
        // With quad slots 12, 12, 30, 12, blocks 1 and 3 are copied from block 0, and the unit is
        // read twice instead of four times.
        for (int k = 0; k < j && same < 0; ++k)
            if (layout.used[static_cast<std::size_t>(k)] && slotNos[static_cast<std::size_t>(k)] == slot)
                same = k;
        std::vector<Byte>& block = file.blocks[static_cast<std::size_t>(j)];
        if (same >= 0) {
            block = file.blocks[static_cast<std::size_t>(same)];
            continue;
        }
        // Asks for 1,023 * 64 = 65,472 of the slot's 65,536 bytes. A failed read ends the export
        // before any file is opened.
        if (!readSlotImage(context.hid, slot, backup::kReadBlocks, std::span<Byte, kIRSlotImageSize>(block),
                           context.timing.replyIRBlock, context.state.StopThreads)) {
            fail(context, std::string("The ") + blockName(layout, j) + " (slot " + std::to_string(slot)
                              + ") could not be read from the unit (it stopped answering or was unplugged). "
                                "No file was written.");
            return;
        }
    }
    file.record = stored;
    const std::optional<std::vector<Byte>> bytes = backup::serialize(file);
    if (!bytes) {
        fail(context, "The backup could not be put together. No file was written.");
        return;
    }
    if (const std::optional<std::string> error = backup::writeFile(path, *bytes)) {
        fail(context, "The backup file \"" + path + "\" could not be written (" + *error + ").");
        return;
    }
    context.ui.showBackupExported();
}

void PresetBackupJobs::importPreset(UsbJobContext& context, const std::string& path, Byte preset)
{
    auto parsed = backup::readFile(path);
    if (const auto* error = std::get_if<backup::Error>(&parsed)) {
        fail(context, "\"" + displayName(path) + "\" is not a preset backup that can be loaded: " + error->text
                          + ". Nothing was sent to the unit.");
        return;
    }
    backup::BackupFile file = std::move(std::get<backup::BackupFile>(parsed));
    // Everything is checked before the first frame: a record or an IR image
    // that no page would write must not reach the unit half-way.
    std::optional<std::string> problem = backup::recordProblem(file.record);
    // Runs after recordProblem and only if that found nothing, so `check_` can count on a valid
    // mode and valid slot numbers.
    if (!problem && check_)
        problem = check_(file.record);
    if (!problem)
        problem = backup::imageProblem(file);
    if (problem) {
        fail(context, "\"" + displayName(path) + "\" is not a preset backup that can be loaded: " + *problem
                          + ". Nothing was sent to the unit.");
        return;
    }
    const backup::Layout& layout = file.layout;
    const int total = layout.usedCount();

    // Blocks without an IR keep slot 0 here, and that value goes into the record below.
    std::array<Byte, backup::kMaxBlocks> newSlots{};
    // Slots filled so far, in order. They are not freed when a later step fails, so stoppedText
    // names them: after slots 40 and 41 it adds "Slots 40, 41 now hold IRs of the backup."
    std::vector<int> created;
    auto stoppedText = [&](const std::string& what) {
        std::string text = what + " The current preset was left as it was.";
        if (!created.empty())
            text += " Slots " + slotList(created) + " now hold IRs of the backup.";
        return text;
    };
    for (int j = 0; j < layout.fileBlocks; ++j) {
        if (!layout.used[static_cast<std::size_t>(j)])
            continue;
        const std::span<const Byte, kIRSlotImageSize> image(file.blocks[static_cast<std::size_t>(j)].data(),
                                                           kIRSlotImageSize);
        // Each IR is uploaded and stored before the next one is sent. Blocks with the same image
        // are not merged as in the export: each is uploaded and stored separately.
        if (!uploadSlotImage(context.hid, 0, image, context.state.StopThreads)) {
            fail(context, stoppedText(std::string("The ") + blockName(layout, j)
                                      + " could not be sent to the unit (it was unplugged or stopped taking reports)."));
            return;
        }
        const StoreOutcome stored = storePreviewBuffer(context.hid, 0, context.timing.replyIRSave);
        if (stored.kind != StoreOutcome::Stored) {
            const std::string why = stored.kind == StoreOutcome::Refused
                ? " was not stored: the unit's IR library may be full."
                : stored.kind == StoreOutcome::BadSlot
                ? " was stored in slot " + std::to_string(stored.slot) + " by the unit's answer, which does not exist."
                : " may not have been stored: the unit did not answer.";
            fail(context, stoppedText(std::string("The ") + blockName(layout, j) + why));
            return;
        }
        // The slot comes from the unit's answer; the numbers in the file belong to the unit it was
        // exported from.
        newSlots[static_cast<std::size_t>(j)] = stored.slot;
        created.push_back(stored.slot);
        context.state.withImages([&](LinkImages& images) { images.IRNames[stored.slot] = stored.name; });
        context.ui.refreshIRLists();
        // Reported after the store, unlike in the export, so the count shows finished IRs.
        context.ui.showBackupProgress(static_cast<int>(created.size()), total);
    }

    TPresetConfig record = file.record;
    auto bytes = record.bytes();
    // For a serial preset stored in slots 40, 41 and 42, bytes 207, 231 and 237 become 40, 41 and
    // 42, and the unused byte 213 becomes 0.
    for (int j = 0; j < backup::kMaxBlocks; ++j)
        bytes[backup::kSlotBytes[static_cast<std::size_t>(j)]] = newSlots[static_cast<std::size_t>(j)];
    // Comes after all the stores, because the record needs the new slot numbers. The shared images
    // are updated once all 17 chunks have been sent.
    for (int k = 0; k < backup::kRecordChunks; ++k) {
        const std::optional<Frame> chunk = backup::writePresetChunk(record, k);
        if (!chunk || !context.hid.send(*chunk)) {
            fail(context, stoppedText("The preset could not be sent to the unit (it was unplugged)."));
            return;
        }
    }
    // The unit wrote the record into the preset it had current, which is the
    // bound one (selections queued behind the import have not been served).
    // The edit buffer follows only while the player is still on that preset.
    context.state.withImages([&](LinkImages& images) {
        images.PresetBank[preset] = record;
        if (images.CurPresetNo == preset) {
            images.Preset = record;
            images.PresetSent = images.Preset;
        }
    });
    context.ui.showBackupImported();
}

}  // namespace irr::link
