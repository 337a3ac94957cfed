// Preset backup: the .bkp layout alone, then export and import end to end
// through the USB task against the simulated unit. A file that does not fit
// its record changes nothing; a fault mid-way leaves no file (or the old one
// whole), leaves the preset as it was, and tells the player.
#include "link/jobs/FirmwareUpdate.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/jobs/PresetBackup.h"
#include "link/usb/UsbLinkTask.h"
#include "support/PatternBytes.h"
#include "support/TempDir.h"
#include "support/UsbTaskRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>

namespace irr::link {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sim::Report;
using sim::ReplyFault;
using sim::SimulatedUnit;
using sim::UiCall;
using Bytes = std::vector<Byte>;

// With 64-byte blocks, 192 is the first byte of block 3, the IR block. The slot bytes below are
// its offsets 15, 39, 21 and 45.
constexpr std::size_t kModeByte = 192;
// The slots are listed as A, C, B, D, which is also the order of the image blocks in a backup
// file. Lists of four slots in these tests use the same order.
constexpr std::size_t kSlotA = 207, kSlotC = 231, kSlotB = 213, kSlotD = 237;
constexpr std::array<int, 4> kFreeSlots{2, 5, 8, 11};  // the simulated unit leaves every third slot empty

// The IR transfers' own waits, short too; a whole backup still takes seconds.
Timing fastTiming()
{
    Timing t = sim::fastUsbTiming();
    t.replyIRSave = Millis{150};
    t.replyIRBlock = Millis{150};
    return t;
}

constexpr std::chrono::milliseconds kBackupWait = 20s;

Bytes noise(std::size_t n, std::uint32_t seed)
{
    return sim::patternBytes(n, seed, 7);
}

// A slot image as an upload leaves it: samples, the marker, a short name; the
// last 64 bytes (which a read-back does not return) are zero anyway.
Bytes slotImage(std::uint32_t seed, const std::string& name)
{
    Bytes image = noise(65536, seed);
    // Samples fill bytes 0 to 64511, the marker follows, and the name starts at 64513. Clearing
    // the rest before the name is copied leaves it zero-terminated.
    image[64512] = 0x22;
    std::fill(image.begin() + 64513, image.end(), 0);
    std::copy(name.begin(), name.end(), image.begin() + 64513);
    return image;
}

Bytes readAll(const fs::path& file)
{
    // A file that cannot be opened reads as empty, so a missing file shows up in a comparison as
    // wrong contents.
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& file, const Bytes& bytes)
{
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before a job opens it. An empty list still creates an empty file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

Bytes recordBytes(const TPresetConfig& p)
{
    // Flattening the record compares all its bytes, including the parts that no field test would
    // look at.
    const auto b = p.bytes();
    return Bytes(b.begin(), b.end());
}

// A whole file for a record of IR mode `mode`, blocks from `seed`.
Bytes backupBytes(Byte mode, std::uint32_t seed)
{
    Bytes record = noise(1024, seed);
    // The mode has to be set before the layout is chosen, because the layout follows from it. The
    // slot bytes are left as noise, so a test whose import must get past the slot check has to set
    // them.
    record[kModeByte] = mode;
    const backup::Layout layout = backup::layoutFor(mode);
    // The file is the 1,024-byte record followed by 65,536 bytes per block. A block the mode does
    // not play is all zeros but still takes its place, so later blocks keep their offsets.
    Bytes out = record;
    for (int j = 0; j < layout.fileBlocks; ++j) {
        const Bytes block = layout.used[static_cast<std::size_t>(j)]
            ? slotImage(seed + static_cast<std::uint32_t>(j) + 1, "blk" + std::to_string(j))
            : Bytes(65536, 0);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

TEST(BackupFormat, EachModeHasItsSizeAndAWholeFileRoundTrips)
{
    struct Case {
        Byte mode;
        std::size_t size;
        int used;
    };
    // Sizes are 1,024 plus 65,536 per block: 132,096 for two blocks and 263,168 for four. Mode 4
    // has four blocks but uses three, and modes outside 1 to 4 keep one unused block.
    const Case cases[] = {{1, 66560, 1}, {2, 132096, 2}, {3, 263168, 4}, {4, 263168, 3}, {0, 66560, 0}, {9, 66560, 0}};
    for (const Case& c : cases) {
        // The cast makes the trace print the mode as a number, since a Byte would print as a
        // character.
        SCOPED_TRACE(int(c.mode));
        const backup::Layout layout = backup::layoutFor(c.mode);
        EXPECT_EQ(backup::fileSizeFor(layout), c.size);
        EXPECT_EQ(layout.usedCount(), c.used);
        const Bytes bytes = backupBytes(c.mode, c.mode * 10u);
        ASSERT_EQ(bytes.size(), c.size);
        auto parsed = backup::parse(bytes);
        ASSERT_TRUE(std::holds_alternative<backup::BackupFile>(parsed));
        EXPECT_EQ(backup::serialize(std::get<backup::BackupFile>(parsed)), bytes);
    }
    // Serial mode as older files hold it: the record and one block of zeros, no IR.
    Bytes old = backupBytes(0, 5);
    // The file keeps its one-block size of 66,560 while the record now says mode 4, which
    // otherwise means 263,168. The parser accepts this pair and reports no IR in use, so the mode
    // byte alone does not decide the layout.
    old[kModeByte] = 4;
    auto parsed = backup::parse(old);
    ASSERT_TRUE(std::holds_alternative<backup::BackupFile>(parsed));
    EXPECT_EQ(std::get<backup::BackupFile>(parsed).layout.usedCount(), 0);
}

TEST(BackupFormat, AFileThatDoesNotFitItsRecordIsRefused)
{
    const Bytes quad = backupBytes(3, 1);
    Bytes duoWithQuadRecord = backupBytes(2, 2);
    duoWithQuadRecord[kModeByte] = 3;
    Bytes singleWithDuoRecord = backupBytes(1, 3);
    singleWithDuoRecord[kModeByte] = 2;
    // These cover no record at all, a record without any block, one byte too few, one too many,
    // sizes that belong to another mode, and a file above the size limit.
    const Bytes cases[] = {
        {},
        Bytes(1024, 0),
        Bytes(quad.begin(), quad.end() - 1),
        [&] { Bytes b = quad; b.push_back(0); return b; }(),
        duoWithQuadRecord,
        singleWithDuoRecord,
        Bytes(backup::kMaxFileBytes + 1, 3),
    };
    for (const Bytes& bytes : cases)
        EXPECT_TRUE(std::holds_alternative<backup::Error>(backup::parse(bytes))) << bytes.size();
}

TEST(BackupFormat, RecordChunksAndFileNames)
{
    TPresetConfig record{};
    const Bytes content = noise(1024, 77);
    std::copy(content.begin(), content.end(), record.bytes().begin());
    Bytes joined;
    // The record goes out in 17 chunks: sixteen of 62 bytes make 992, and the last one carries the
    // remaining 32.
    for (int k = 0; k < 17; ++k) {
        const auto chunk = backup::writePresetChunk(record, k);
        ASSERT_TRUE(chunk);
        EXPECT_EQ(chunk->report[1], 0x22);
        // The chunk carries its own index in byte 2 and data from byte 3, so 62 data bytes exactly
        // fill the 65-byte report.
        EXPECT_EQ(chunk->report[2], k);
        const int n = k < 16 ? 62 : 32;
        joined.insert(joined.end(), chunk->report.begin() + 3, chunk->report.begin() + 3 + n);
        EXPECT_TRUE(std::all_of(chunk->report.begin() + 3 + n, chunk->report.end(), [](Byte b) { return b == 0; }));
    }
    EXPECT_EQ(joined, content);
    // Index 17 is the first past the end. It gives no chunk, as does a negative index.
    EXPECT_FALSE(backup::writePresetChunk(record, 17));
    EXPECT_FALSE(backup::writePresetChunk(record, -1));

    // The extension is added only when the last path component has none. Another extension is kept
    // as typed, and a dot in a directory name does not count as one.
    const std::pair<const char*, const char*> names[] = {
        {"/home/p/lead", "/home/p/lead.bkp"},
        {"/home/p/lead.bkp", "/home/p/lead.bkp"},
        {"/home/p/lead.txt", "/home/p/lead.txt"},
        {"/home/p.d/lead", "/home/p.d/lead.bkp"},
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(backup::withBkpExtension(in), out);
}

TEST(BackupFormat, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryBehind)
{
    sim::TempDir dir{"bkptest"};
    const fs::path file = dir.path() / "a.bkp";
    // writeFile returns something true on failure, so ASSERT_FALSE here means that the write
    // succeeded.
    ASSERT_FALSE(backup::writeFile(file.string(), Bytes{1, 2, 3}));
    ASSERT_FALSE(backup::writeFile(file.string(), Bytes{4, 5}));  // replaced
    EXPECT_EQ(readAll(file), (Bytes{4, 5}));
    // The parent directory does not exist, so the write must fail without creating it; the listing
    // below would show a new directory as well as a leftover temporary.
    EXPECT_TRUE(backup::writeFile((dir.path() / "no" / "such" / "dir.bkp").string(), Bytes{1}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.bkp"});
}

// The USB task with the production chain of job runners and a normal unit.
class BackupJobTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void SetUp() override
    {
        // Slots 0, 3 and 4 are those preset 5 plays, and slot 6 is a spare for other tests. None
        // of them is among the slots expected to be free.
        unit.storeSlotImage(0, slotImage(100, "Backup A"));
        unit.storeSlotImage(3, slotImage(103, "Backup B"));
        unit.storeSlotImage(4, slotImage(104, "Backup D"));
        unit.storeSlotImage(6, slotImage(106, "Backup S"));
        // The unit's data is prepared before it is plugged in, so the task reads the finished
        // preset when it connects.
        unit.withData([](sim::UnitData& d) {
            auto b = d.bank[5].bytes();
            b[kModeByte] = 3;
            b[kSlotA] = 0;
            b[kSlotC] = 0;  // A and C play the same slot
            b[kSlotB] = 3;
            b[kSlotD] = 4;
            // The live preset is made equal to the stored one, so a test starts with no unsaved
            // edit on the unit.
            d.live = d.bank[5];
        });
        timing = fastTiming();
        ASSERT_TRUE(plugInAndStart(irJobs, UiCall::Connected, kBackupWait));
        // Later checks look at bank entry 5, so the setup fails early if another preset is the
        // current one.
        ASSERT_EQ(state.withImages([](const LinkImages& im) { return im.CurPresetNo; }), 5);
    }
    // The task has to stop here, while the job runners still exist: members of this class are
    // destroyed before the rig it derives from.
    void TearDown() override { stop(); }

    std::chrono::milliseconds run(std::uint32_t number, const fs::path& file)
    {
        // Waits for the job to end, up to the backup limit, and returns the time it took, so that
        // fault tests can put a bound on it.
        return runCommand(number, 0, file.string(), kBackupWait);
    }
    // Sets the IR mode and slots of the current preset, edited and stored alike.
    void setCurrentIRs(Byte mode, std::array<Byte, 4> slotsACBD)
    {
        // This changes the host's images and does not write to the simulated unit. Edit and store
        // happen under one call, so the task cannot see the preset half changed.
        state.withImages([&](LinkImages& im) {
            auto b = im.Preset.bytes();
            b[kModeByte] = mode;
            b[kSlotA] = slotsACBD[0];
            b[kSlotC] = slotsACBD[1];
            b[kSlotB] = slotsACBD[2];
            b[kSlotD] = slotsACBD[3];
            im.storeCurrentPreset();
        });
    }
    static int countCode(const std::vector<Report>& reports, Byte code)
    {
        return static_cast<int>(std::count_if(reports.begin(), reports.end(), [&](const Report& r) { return r[1] == code; }));
    }
    TPresetConfig current() const { return state.withImages([](const LinkImages& im) { return im.Preset; }); }

    // Everything an import may change, to compare before and after.
    struct Snapshot {
        // It covers both ends of the link: the host's images and the unit's own data and slot
        // images. Of the preset bank only entry 5 is compared, the one an import would write.
        LinkImages images;
        sim::UnitData unitData;
        std::vector<Bytes> slots;
        bool operator==(const Snapshot& o) const
        {
            return recordBytes(images.Preset) == recordBytes(o.images.Preset)
                && recordBytes(images.PresetSent) == recordBytes(o.images.PresetSent)
                && recordBytes(images.PresetBank[5]) == recordBytes(o.images.PresetBank[5])
                && images.IRNames == o.images.IRNames && recordBytes(unitData.live) == recordBytes(o.unitData.live)
                && recordBytes(unitData.bank[5]) == recordBytes(o.unitData.bank[5]) && unitData.irNames == o.unitData.irNames
                && slots == o.slots;
        }
    };
    Snapshot snapshot() const
    {
        Snapshot s{state.withImages([](const LinkImages& im) { return im; }), unit.data(), {}};
        for (int slot = 0; slot < kIRSlotCount; ++slot)
            s.slots.push_back(unit.slotImage(slot));
        return s;
    }

    // The order of these members matters: each runner is handed one declared above it, so it must
    // be built after that one and is destroyed before it.
    std::vector<double> nData = std::vector<double>(48000, 0.0);
    // What the window's wiring checks of an imported record; none unless a test sets it.
    PresetBackupJobs::RecordCheck recordCheck;
    // The lambda looks at recordCheck when a record is checked, not when the fixture is built, so
    // a test can set it later. Calling an empty std::function would throw, hence the test for it
    // first.
    PresetBackupJobs backupJobs{nullptr, [this](const TPresetConfig& r) {
                                    return recordCheck ? recordCheck(r) : std::optional<std::string>{};
                                }};
    FirmwareJobs firmwareJobs{{}, &backupJobs};
    // The task is given this runner, which links to the firmware jobs and through them to the
    // backup jobs. Import and export commands therefore have to pass through the whole chain.
    IrLibraryJobs irJobs{nData, &firmwareJobs};
    sim::TempDir dir{"bkptest"};
};

TEST_F(BackupJobTest, QuadPresetExportsThenImportsWithItsIRsByteForByte)
{
    const fs::path first = dir.path() / "lead.bkp";
    const TPresetConfig stored = unit.data().bank[5];
    // Reports from connecting are already counted, so the mark separates those that belong to this
    // export.
    std::size_t mark = unit.reportCount();
    run(pcExportPreset, first);
    // The message is built only when the check fails, so front() is not called on an empty list of
    // texts.
    ASSERT_EQ(ui.count(UiCall::BackupFailed), 0) << ui.texts(UiCall::BackupFailed).front();
    EXPECT_EQ(ui.calls().back(), UiCall::BackupExported);

    // The slot that A and C share is read once: three slots of 1,023 blocks each.
    auto sent = reportsSince(mark);
    EXPECT_EQ(sent.size(), 3u * 1023u);
    // The last request for the first slot names slot 0 and block 0x03FE, which is 1,022 with the
    // high byte first: blocks count from 0 to 1,022.
    EXPECT_EQ(sim::frameHead(sent[1022], 4), (Bytes{0x0D, 0x00, 0x03, 0xFE}));
    // Progress counts the blocks of the file, not the slots read, so it reaches 4 although slot 0
    // is fetched once for two blocks.
    EXPECT_EQ(valuesOf(UiCall::BackupProgress), (std::vector<int>{1, 2, 3, 4}));

    const Bytes file = readAll(first);
    ASSERT_EQ(file.size(), 263168u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 1024), recordBytes(stored));
    // File order is A, C, B, D, so the image of slot 0 appears twice, followed by those of slots 3
    // and 4.
    const Bytes blockOf[] = {unit.slotImage(0), unit.slotImage(0), unit.slotImage(3), unit.slotImage(4)};
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_TRUE(std::equal(blockOf[j].begin(), blockOf[j].end(), file.begin() + 1024 + 65536 * static_cast<std::ptrdiff_t>(j)))
            << "block " << j;

    ui.clear();
    mark = unit.reportCount();
    run(pcImportPreset, first);
    ASSERT_EQ(ui.count(UiCall::BackupFailed), 0) << ui.texts(UiCall::BackupFailed).front();
    sent = reportsSince(mark);
    // Each IR takes 1,058 upload reports and one to store it, and the record takes 17 chunks: 4 *
    // 1,059 + 17 = 4,253.
    ASSERT_EQ(sent.size(), 4u * (1058u + 1u) + 17u);
    // The record's chunks are the last reports of the job and in order, so the preset is written
    // after all its IRs have been stored and their slot numbers are known.
    for (int k = 0; k < 17; ++k)
        EXPECT_EQ(sent[sent.size() - 17 + static_cast<std::size_t>(k)][2], k);

    // Four new slots, one per block, even for the shared one.
    TPresetConfig expected = stored;
    // Free slots are taken in rising order and blocks are uploaded in file order, so A, C, B and D
    // get 2, 5, 8 and 11.
    expected.bytes()[kSlotA] = 2;
    expected.bytes()[kSlotC] = 5;
    expected.bytes()[kSlotB] = 8;
    expected.bytes()[kSlotD] = 11;
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_EQ(unit.slotImage(kFreeSlots[j]), blockOf[j]) << "slot " << kFreeSlots[j];
    const sim::UnitData after = unit.data();
    EXPECT_EQ(recordBytes(after.bank[5]), recordBytes(expected));
    EXPECT_EQ(recordBytes(after.live), recordBytes(expected));
    EXPECT_EQ(unit.presetWrites(), 1);
    state.withImages([&](const LinkImages& im) {
        EXPECT_EQ(im.CurPresetNo, 5);
        EXPECT_EQ(recordBytes(im.Preset), recordBytes(expected));
        // The sent image has to match the imported preset too, otherwise the change detector would
        // see the import as an edit and send its blocks again.
        EXPECT_EQ(recordBytes(im.PresetSent), recordBytes(expected));
        EXPECT_EQ(recordBytes(im.PresetBank[5]), recordBytes(expected));
        EXPECT_EQ(im.irNameText(2), "Backup A");
        EXPECT_EQ(im.irNameText(11), "Backup D");
    });
    // One refresh for each stored IR, not one for the whole import.
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 4);
    EXPECT_EQ(valuesOf(UiCall::BackupProgress), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ui.calls().back(), UiCall::BackupImported);

    // The imported preset backs up to the same IRs, now from its own slots.
    const fs::path second = dir.path() / "again.bkp";
    run(pcExportPreset, second);
    const Bytes again = readAll(second);
    ASSERT_EQ(again.size(), file.size());
    // The second file's record differs from the first in the four slot bytes, so the records are
    // checked apart and the two files are compared from byte 1,024 on.
    EXPECT_EQ(Bytes(again.begin(), again.begin() + 1024), recordBytes(expected));
    EXPECT_TRUE(std::equal(file.begin() + 1024, file.end(), again.begin() + 1024));
}

TEST_F(BackupJobTest, EveryIRModeWritesItsBlocksAndImportPointsOnlyItsSlots)
{
    struct Case {
        Byte mode;
        std::size_t size;
        std::vector<int> readSlots;    // slots read, in order
        std::array<Byte, 4> imported;  // slot bytes A, C, B, D after the import
    };
    // The cases run on one unit and slots stay taken, so each case continues where the last one
    // stopped: 2, then 5 and 8, then 11, 14 and 17. A slot byte that the mode does not play ends
    // up 0, even though it was set to 3, 6 or 4 before the export.
    const Case cases[] = {
        {1, 66560, {0}, {2, 0, 0, 0}},
        {2, 132096, {0, 3}, {5, 8, 0, 0}},
        {4, 263168, {0, 3, 4}, {11, 14, 0, 17}},  // serial: B is not played
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // In A, C, B, D order this gives A slot 0, C slot 3, B slot 6 and D slot 4. Slot 6 holds
        // an IR as well, so serial mode skips it because of the mode and not because it is empty.
        setCurrentIRs(c.mode, {0, 3, 6, 4});
        const fs::path file = dir.path() / ("m" + std::to_string(c.mode) + ".bkp");
        ui.clear();
        std::size_t mark = unit.reportCount();
        run(pcExportPreset, file);
        ASSERT_EQ(ui.count(UiCall::BackupExported), 1);
        std::vector<int> read;
        // A slot is read through many requests, so only the one for block 0 is counted; that
        // leaves each slot once, in reading order.
        for (const Report& r : reportsSince(mark))
            if (r[1] == 0x0D && r[3] == 0 && r[4] == 0)
                read.push_back(r[2]);
        EXPECT_EQ(read, c.readSlots);
        const Bytes bytes = readAll(file);
        ASSERT_EQ(bytes.size(), c.size);
        if (c.mode == 4) {  // the block of the slot serial mode does not play stays zero
            // B is the third image block, so it starts after the record and two whole blocks.
            EXPECT_TRUE(std::all_of(bytes.begin() + 1024 + 2 * 65536, bytes.begin() + 1024 + 3 * 65536,
                                    [](Byte b) { return b == 0; }));
        }

        run(pcImportPreset, file);
        // The import could also end without a failure text, so the message checks for one before
        // it takes the first.
        ASSERT_EQ(ui.count(UiCall::BackupImported), 1) << (ui.count(UiCall::BackupFailed) ? ui.texts(UiCall::BackupFailed).front() : "");
        const TPresetConfig now = current();
        const auto b = now.bytes();
        EXPECT_EQ((std::array<Byte, 4>{b[kSlotA], b[kSlotC], b[kSlotB], b[kSlotD]}), c.imported);
        EXPECT_EQ(recordBytes(unit.data().bank[5]), recordBytes(current()));
    }
}

TEST_F(BackupJobTest, ABackupThatDoesNotFitItsRecordChangesNothing)
{
    const Bytes quad = backupBytes(3, 9);
    Bytes mismatched = backupBytes(2, 10);
    // The file keeps the size of two blocks while its record asks for four.
    mismatched[kModeByte] = 3;
    // Records the unit could not play: an IR mode outside 1..4, a slot past the library.
    const Bytes unknownMode = [] { Bytes b = backupBytes(1, 11); b[kModeByte] = 7; return b; }();
    const Bytes noSuchSlot = [] { Bytes b = backupBytes(2, 12); b[kSlotC] = 200; return b; }();
    const std::pair<std::string, Bytes> files[] = {
        {"unknown-mode.bkp", unknownMode},
        {"no-such-slot.bkp", noSuchSlot},
        {"truncated.bkp", Bytes(quad.begin(), quad.end() - 100)},
        {"trailing.bkp", [&] { Bytes b = quad; b.push_back(1); return b; }()},
        {"mismatched.bkp", mismatched},
        {"empty.bkp", {}},
        {"huge.bkp", Bytes(backup::kMaxFileBytes + 1, 1)},
    };
    const Snapshot before = snapshot();
    const std::size_t mark = unit.reportCount();
    std::vector<fs::path> paths;
    for (const auto& [name, bytes] : files) {
        writeAll(dir.path() / name, bytes);
        paths.push_back(dir.path() / name);
    }
    // Besides damaged files, a path that does not exist and a path that is a directory have to
    // fail in the same way.
    paths.push_back(dir.path() / "missing.bkp");
    paths.push_back(dir.path());
    for (const fs::path& p : paths)
        run(pcImportPreset, p);
    // Each path must give exactly one failure message, so no refusal is silent and none is
    // reported twice.
    EXPECT_EQ(ui.count(UiCall::BackupFailed), static_cast<int>(paths.size()));
    for (const std::string& text : ui.texts(UiCall::BackupFailed))
        EXPECT_NE(text.find("Nothing was sent"), std::string::npos) << text;
    // No report at all may leave for the unit, not even a read, so the refusals rest on the file
    // alone.
    EXPECT_EQ(unit.reportCount(), mark);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(ui.count(UiCall::BackupImported), 0);
}

// Everything of the file is checked before the first frame: a damaged IR
// image is named as such, not blamed on a full IR library after its upload.
TEST_F(BackupJobTest, AnImportIsCheckedWholeBeforeAnythingIsSentAndNamesTheField)
{
    const fs::path exported = dir.path() / "quad.bkp";
    run(pcExportPreset, exported);
    ASSERT_EQ(ui.count(UiCall::BackupFailed), 0);
    // Starting from a real export makes the file valid except for the one byte that a case
    // damages, so the message can be tied to that byte.
    const Bytes good = readAll(exported);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::string says;
        bool check = false;  // the wiring's record check refuses it
    };
    const std::size_t blockC = 1024 + 65536;  // block 1 of a quad file plays IR C
    // The image's marker is at 64512, and flipping its lowest bit turns 0x22 into 0x23, the value
    // the message has to quote.
    const std::vector<Case> cases{
        {"a flipped IR marker", [&](Bytes& b) { b[blockC + 64512] ^= 0x01; },
         "its IR C is damaged: the IR image's marker byte (byte 64512) is 0x23 instead of 0x22"},
        {"version byte 0", [](Bytes& b) { b[0] = 0; }, "General.Version byte is 0"},
        {"a field the pages would not write", [](Bytes& b) { b[130] = 0xFF; }, "the gate's left threshold", true},
    };
    ui.clear();
    const Snapshot before = snapshot();
    const std::size_t mark = unit.reportCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        const fs::path file = dir.path() / (std::string(c.name) + ".bkp");
        writeAll(file, bytes);
        // The check refers to this iteration's case by reference, so it is replaced on each round
        // and cleared after the loop, before anything could call it with a case that is gone.
        recordCheck = [&c](const TPresetConfig& r) -> std::optional<std::string> {
            if (c.check && r.Gate.TresholdL == 0xFF)
                return "the gate's left threshold is -255 dB";
            return std::nullopt;
        };
        ui.clear();
        run(pcImportPreset, file);
        ASSERT_EQ(ui.count(UiCall::BackupFailed), 1);
        const std::string text = ui.texts(UiCall::BackupFailed).front();
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("Nothing was sent"), std::string::npos) << text;
        // A message containing this word would point the player to a full IR library instead of
        // the damaged file.
        EXPECT_EQ(text.find("full"), std::string::npos) << text;
    }
    recordCheck = nullptr;
    EXPECT_EQ(unit.reportCount(), mark);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(BackupJobTest, ExportThatCannotReadEveryIRWritesNoFileAndKeepsAnOldOne)
{
    struct Case {
        const char* name;
        std::function<void(SimulatedUnit&)> inject;
    };
    // The block number is bytes 3 and 4, high byte first. The fault starts at block 500 of slot 3,
    // so slot 0 has been read completely and the job fails with much of its data in hand.
    const auto lateBlock = [](const Report& r) { return r[1] == 0x0D && r[2] == 3 && ((r[3] << 8) | r[4]) >= 500; };
    // 1,500 reports are the 1,023 of slot 0 and 477 of slot 3. The unplug case comes last because
    // the loop does not plug the unit in again.
    const Case cases[] = {
        {"silence", [&](SimulatedUnit& u) { u.setFaultFilter(lateBlock); u.setReplyFault(ReplyFault::Silent); }},
        {"short", [&](SimulatedUnit& u) { u.setFaultFilter(lateBlock); u.setReplyFault(ReplyFault::Short, 20); }},
        {"unplug", [](SimulatedUnit& u) { u.unplugAfterReports(1500); }},
    };
    const fs::path file = dir.path() / "keep.bkp";
    const Bytes old{'o', 'l', 'd'};
    // The target exists beforehand, so the test can tell a file that was left alone from one that
    // was emptied or replaced.
    writeAll(file, old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        c.inject(unit);
        const auto took = run(pcExportPreset, file);
        // The bound is 3,069 block reads at 2 ms each plus three reply waits: 6,138 + 450 = 6,588
        // ms. A job that kept waiting on each later block would exceed it.
        EXPECT_LT(took, 1023 * 3 * 2ms + timing.replyIRBlock * 3);
        ASSERT_EQ(ui.count(UiCall::BackupFailed), 1);
        EXPECT_NE(ui.texts(UiCall::BackupFailed).front().find("No file was written"), std::string::npos);
        EXPECT_EQ(ui.count(UiCall::BackupExported), 0);
        EXPECT_EQ(readAll(file), old);
        // The listing also shows that no temporary file was left beside the old one.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.bkp"});
        unit.setFaultFilter(nullptr);
        unit.setReplyFault(ReplyFault::None);
    }
}

TEST_F(BackupJobTest, ExportRefusesAPresetItCannotBackUpAsItIs)
{
    const fs::path file = dir.path() / "x.bkp";
    // A slot byte outside the library.
    setCurrentIRs(2, {0, 200, 0, 0});
    const std::size_t mark = unit.reportCount();
    run(pcExportPreset, file);

    const auto texts = ui.texts(UiCall::BackupFailed);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("slot 200"), std::string::npos) << texts[0];
    // Slot 0 is valid and comes first, yet it is not read either: the slot numbers are checked
    // before the first request.
    EXPECT_EQ(unit.reportCount(), mark);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(BackupJobTest, ExportOfAnEditedPresetHoldsTheStoredPresetAndItsOwnIRs)
{
    // Stored: single IR in slot 3. Edited but not saved: quad over slots 9, 8, 7, 6.
    setCurrentIRs(1, {3, 0, 0, 0});
    // The expected record is taken from the bank, because the next step changes just the edited
    // image and leaves the stored preset alone.
    const TPresetConfig stored = state.withImages([](const LinkImages& im) { return im.PresetBank[5]; });
    state.withImages([](LinkImages& im) {
        auto b = im.Preset.bytes();
        b[kModeByte] = 3;
        b[kSlotA] = 9;
        b[kSlotC] = 8;
        b[kSlotB] = 7;
        b[kSlotD] = 6;
    });
    const fs::path file = dir.path() / "stored.bkp";
    const std::size_t mark = unit.reportCount();
    run(pcExportPreset, file);
    ASSERT_EQ(ui.count(UiCall::BackupExported), 1);
    std::set<int> read;
    for (const Report& r : reportsSince(mark))
        if (r[1] == 0x0D)
            read.insert(r[2]);
    // Reading any of slots 6 to 9 would mean that the IRs followed the unsaved edit while the
    // record came from the bank.
    EXPECT_EQ(read, std::set<int>{3});
    const Bytes bytes = readAll(file);
    ASSERT_EQ(bytes.size(), 66560u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 1024), recordBytes(stored));
    const Bytes slot3 = unit.slotImage(3);
    // The comparison covers 1,023 blocks of 64 bytes, 65,472 in all, which is the part of a slot
    // that the unit returns.
    EXPECT_TRUE(std::equal(bytes.begin() + 1024, bytes.begin() + 1024 + 65472, slot3.begin()));
}

TEST_F(BackupJobTest, ImportStoppedHalfWayLeavesThePresetAndSaysWhichSlotsWereMade)
{
    const fs::path file = dir.path() / "duo.bkp";
    Bytes duo = backupBytes(2, 21);
    // The record is noise, so its slot bytes could lie outside the library and the file would be
    // refused before any upload. Zeros let the import get as far as the injected fault.
    for (const std::size_t at : {kSlotA, kSlotC, kSlotB, kSlotD})
        duo[at] = 0;
    writeAll(file, duo);
    struct Case {
        const char* name;
        std::function<void(SimulatedUnit&)> inject;
        std::vector<int> created;  // slots stored before the fault
    };
    // Only the second store of the import is hit.
    auto secondStore = [] {
        // The count is held by a shared pointer, so copies of the filter share it. Each call makes
        // a new counter, and only store reports (0x0B) advance it.
        return [n = std::make_shared<int>(0)](const Report& r) { return r[1] == 0x0B && ++*n == 2; };
    };
    // The created lists follow from where the fault hits. A first store that is refused or
    // answered with an impossible slot creates nothing, while the unplug comes 500 reports into
    // the second upload, after slot 2 has been stored.
    const Case cases[] = {
        {"silence", [&](SimulatedUnit& u) { u.setFaultFilter(secondStore()); u.setReplyFault(ReplyFault::Silent); }, {2}},
        {"refused",
         [](SimulatedUnit& u) {
             u.setReplyEditor([n = std::make_shared<int>(0)](const Report& r, sim::ReplyBytes& reply) {
                 if (r[1] == 0x0B && ++*n == 1)
                     reply[1] = 255;
             });
         },
         {}},
        {"no such slot",
         [](SimulatedUnit& u) {
             u.setReplyEditor([](const Report& r, sim::ReplyBytes& reply) {
                 if (r[1] == 0x0B)
                     reply[1] = 230;
             });
         },
         {}},
        {"unplug", [](SimulatedUnit& u) { u.unplugAfterReports(1058 + 1 + 500); }, {2}},
    };
    const auto unitNames = unit.data().irNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // The state is taken again for each case, since an earlier case can have left a new name
        // in the host's table.
        const TPresetConfig presetBefore = current();
        const TPresetConfig unitBefore = unit.data().bank[5];
        const auto namesBefore = state.withImages([](const LinkImages& im) { return im.IRNames; });
        const std::size_t mark = unit.reportCount();
        c.inject(unit);
        const auto took = run(pcImportPreset, file);
        EXPECT_LT(took, 5s);

        ASSERT_EQ(ui.count(UiCall::BackupFailed), 1);
        const std::string text = ui.texts(UiCall::BackupFailed).front();
        EXPECT_NE(text.find("left as it was"), std::string::npos) << text;
        EXPECT_EQ(ui.count(UiCall::BackupImported), 0);
        // No record chunk (0x22) may be sent once an IR has failed, so the preset cannot end up
        // pointing at slots that were not all stored.
        EXPECT_EQ(countCode(reportsSince(mark), 0x22), 0);
        EXPECT_EQ(recordBytes(current()), recordBytes(presetBefore));
        EXPECT_EQ(recordBytes(unit.data().bank[5]), recordBytes(unitBefore));
        EXPECT_EQ(unit.presetWrites(), 0);
        // The names table learns exactly the slots the unit reported stored.
        auto names = state.withImages([](const LinkImages& im) { return im.IRNames; });
        for (int slot : c.created) {
            EXPECT_NE(text.find("Slots " + std::to_string(slot)), std::string::npos) << text;
            EXPECT_EQ(state.withImages([&](const LinkImages& im) { return im.irNameText(slot); }), "blk0");
            // The new name has been checked, so the old one is put back in this copy. The
            // comparison below then proves that no other entry of the table changed.
            names[static_cast<std::size_t>(slot)] = namesBefore[static_cast<std::size_t>(slot)];
        }
        EXPECT_EQ(names, namesBefore);

        // The hooks stay on the simulated unit until they are cleared, and the next case sets only
        // its own.
        unit.setFaultFilter(nullptr);
        unit.setReplyFault(ReplyFault::None);
        unit.setReplyEditor(nullptr);
        // Free what the unit took, so every case starts from the same free slots.
        unit.withData([&](sim::UnitData& d) { d.irNames = unitNames; });
    }
}

}  // namespace
}  // namespace irr::link
