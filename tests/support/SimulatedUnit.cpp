/*
 * Simulates the unit on USB as a HID device that can be found, opened, written to and read from,
 * with its presets, settings and IR slots in memory. A report written through SimDevice is
 * recorded and passed to handle(), which changes the data and, for some commands, queues a reply;
 * read() takes replies from that queue once their latency has passed. The simulation object and
 * the devices opened from it share one Core under one mutex, so a test can look on while another
 * thread does the traffic. Plugging in again gives a new number, and devices opened under an
 * earlier one then fail.
 */
#include "support/SimulatedUnit.h"

#include "link/core/WireCodes.h"
#include "link/frames/FrameLayouts.h"
#include "link/jobs/FirmwareUpdate.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace irr::sim {

using namespace irr::link;
using Clock = std::chrono::steady_clock;

// A queued answer. length is what read() copies and returns, and readyAt is the moment before
// which it may not be seen.
struct PendingReply {
    ReplyBytes bytes{};
    int length = kReportSize;
    Clock::time_point readyAt;
};

// Held through a shared pointer by the simulation and by each open device, so a device that
// outlives the simulation still has valid state. The methods expect mutex to be held.
struct SimulatedUnit::Core {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;

    UnitData data = UnitData::sample();
    std::string product = "BLUMO:IR II";
    bool plugged = false;
    int plugCount = 0;  // each plug-in is a new node
    bool openDenied = false;
    ReplyFault fault = ReplyFault::None;
    int shortLength = 10;
    std::function<bool(const Report&)> faultFilter;
    std::function<void(const Report&, ReplyBytes&)> replyEditor;
    int unplugAfter = 0;
    std::chrono::microseconds latency{0};
    bool recording = true;
    // State of the garbage generator. It must not be zero, because shifts and exclusive-ors would
    // keep it zero. The fixed start makes the garbage repeat from run to run.
    std::uint64_t noise = 0x9E3779B97F4A7C15ull;

    std::vector<Report> reports;
    // Counts reports even while recording is off, and clearReports() leaves it alone.
    std::size_t reportTotal = 0;
    std::deque<PendingReply> replies;
    // An empty vector means that no image is stored, and its blocks then read as zeros. The sample
    // data names some slots without giving them an image.
    std::array<std::vector<Byte>, kIRSlotCount> slotImages;
    std::array<std::vector<Byte>, 2> previews{std::vector<Byte>(kIRSlotImageSize, 0),
                                              std::vector<Byte>(kIRSlotImageSize, 0)};
    std::array<int, 2> uploadPieces{};
    int opens = 0;
    int searches = 0;
    int devicesOpen = 0;
    FirmwareLog firmware;
    std::array<Byte, kPresetSize> written{};  // a record coming in over cmdWritePreset
    int writtenChunks = 0;
    int presetWrites = 0;

    // The mode follows from the product string, so setProductString() switches between normal
    // operation and the boot loader.
    bool recovery() const { return product.find(kRecoveryMarker) != std::string::npos; }
    void handleRecovery(const Report& r);
    void takePresetChunk(const Report& r);

    // Contains the plug-in number, so a path found before the unit was plugged in again no longer
    // opens.
    std::string path() const { return "/dev/hidraw-sim" + std::to_string(plugCount); }

    // Pending replies are lost with the cable. The notification wakes a blocked read(), which then
    // sees the unit gone and returns -1.
    void unplugLocked()
    {
        plugged = false;
        replies.clear();
        changed.notify_all();
    }

    // One xorshift step; the lowest byte of the new state is the result.
    Byte nextNoise()
    {
        noise ^= noise << 13;
        noise ^= noise >> 7;
        noise ^= noise << 17;
        return static_cast<Byte>(noise);
    }

    void handle(const Report& r);
    void reply(const Report& request, const ReplyBytes& bytes);
    void storeSlot(int slot, const std::vector<Byte>& image);
    void clearSlot(int slot);
};

// The IR library's frame layout, as the unit reads it.
namespace irwire {
// A piece number needs more than one byte: 1058 pieces exceed 4 * 256 = 1024, so each buffer uses
// five codes as the high part.
constexpr Byte kUploadLastCode = 0x09;  // 0x00..0x04 buffer 0, 0x05..0x09 buffer 1
constexpr int kPieceBytes = 62;
constexpr int kPieces = 1058;
constexpr std::size_t kNameOffset = 64513;
constexpr int kBlockBytes = 64;
constexpr int kBlocks = kIRSlotImageSize / kBlockBytes;
}  // namespace irwire

// Makes the image exactly kIRSlotImageSize long, cut or filled up with zeros, and takes the slot's
// name out of it. The padding comes first, so the name can be read even from a short image.
void SimulatedUnit::Core::storeSlot(int slot, const std::vector<Byte>& image)
{
    auto& stored = slotImages[static_cast<std::size_t>(slot)];
    stored.assign(kIRSlotImageSize, 0);
    std::copy_n(image.begin(), std::min<std::size_t>(image.size(), kIRSlotImageSize), stored.begin());
    IRName& name = data.irNames[static_cast<std::size_t>(slot)];
    std::copy_n(stored.begin() + irwire::kNameOffset, kNameLength, name.begin());
}

// Clears the name along with the image: cmdSaveIR takes a slot as free when the first byte of its
// name is zero.
void SimulatedUnit::Core::clearSlot(int slot)
{
    slotImages[static_cast<std::size_t>(slot)].clear();
    data.irNames[static_cast<std::size_t>(slot)].fill(0);
}

namespace {

TPresetConfig factoryPreset(int n)
{
    TPresetConfig p{};
    p.General.Version = 1;
    p.General.BPM = 120;
    p.setNameText("INIT " + std::to_string(n));
    return p;
}

// Spreads consecutive payload bytes over a block of the live preset: r[3] goes to offsets[0], r[4]
// to offsets[1] and so on. Bytes without an offset keep their value. The stored preset stays as it
// is until it is saved.
template <std::size_t N>
void applyBlock(TPresetConfig& live, int block, const Report& r, const std::array<std::uint8_t, N>& offsets)
{
    auto bytes = live.block(block);
    for (std::size_t i = 0; i < N; ++i)
        bytes[offsets[i]] = r[3 + i];
}

}  // namespace

// Builds data in which a mix-up shows: presets, names and switch settings differ from one another,
// so a value read from the wrong place does not match by chance.
UnitData UnitData::sample()
{
    UnitData d;
    for (int p = 0; p < kPresetCount; ++p) {
        auto bytes = d.bank[static_cast<std::size_t>(p)].bytes();
        // Byte 3 of preset 2 is 2 * 31 + 3 * 7 + 1 = 84. As 31 is odd, two presets less than 256
        // apart differ in each byte filled here.
        for (int i = 0; i < kPresetSize; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<Byte>(p * 31 + i * 7 + 1);
        // Set after the fill, which would otherwise overwrite the version and the name.
        d.bank[static_cast<std::size_t>(p)].General.Version = 3;
        d.bank[static_cast<std::size_t>(p)].setNameText("Preset " + std::to_string(p));
    }
    d.current = 5;
    d.live = d.bank[5];
    d.settings.BPM = 128;
    d.settings.StartFrom = 5;
    d.settings.BTPassAct = 1;
    d.settings.BTPass = 0x00015A3C ^ 1234;
    // Gives the three switches 10 to 13, 14 to 17 and 18 to 21, so no two positions share a value.
    for (int i = 0; i < 12; ++i)
        (i < 4 ? d.settings.FSW1 : i < 8 ? d.settings.FSW2 : d.settings.FSW3)[i % 4] = static_cast<Byte>(10 + i);
    d.settings.MIDISkipClock = 1;
    d.settings.MIDIChannel = 16;
    d.settings.MIDISkipPC = 0;
    d.settings.MIDISkipCC = 1;
    for (int i = 0; i < kPCMapSize; ++i)
        d.settings.MIDIRemapArray[i] = static_cast<Byte>(127 - i);
    for (int s = 0; s < kIRSlotCount; ++s) {
        // Leaves slots 2, 5, 8 and so on free, so saving an IR into the sample data first fills
        // slot 2.
        if (s % 3 == 2)
            continue;  // empty slot
        const std::string name = "Cab " + std::to_string(s);
        std::copy(name.begin(), name.end(), d.irNames[static_cast<std::size_t>(s)].begin());
    }
    d.version = "1.50";
    d.serial = "SN0123456789";
    return d;
}

// Queues an answer with the current fault applied. A silent fault returns before the editor runs,
// and garbage overwrites whatever the editor did. The filter and the editor are called with the
// mutex held, so they must not call the simulation.
void SimulatedUnit::Core::reply(const Report& request, const ReplyBytes& bytes)
{
    const bool hit = !faultFilter || faultFilter(request);
    const ReplyFault f = hit ? fault : ReplyFault::None;
    if (f == ReplyFault::Silent)
        return;
    PendingReply pr;
    pr.bytes = bytes;
    if (replyEditor)
        replyEditor(request, pr.bytes);
    // Stamped when the request is handled, so time the caller spends before read() counts towards
    // the latency.
    pr.readyAt = Clock::now() + latency;
    if (f == ReplyFault::Garbage)
        for (auto& b : pr.bytes)
            b = nextNoise();
    // Kept between 1 and one less than a full report. A length of 0 would look like a time-out to
    // the caller of read().
    if (f == ReplyFault::Short)
        pr.length = std::clamp(shortLength, 1, kReportSize - 1);
    replies.push_back(pr);
    if (f == ReplyFault::Duplicate)
        replies.push_back(pr);
    changed.notify_all();
}

// Takes the firmware commands while the unit is in recovery. Erase and chunk are answered; start
// and finish are not.
void SimulatedUnit::Core::handleRecovery(const Report& r)
{
    ReplyBytes out{};
    switch (r[1]) {
    case cmdFwStart:
        ++firmware.starts;
        firmware.image.clear();
        firmware.chunks = 0;
        break;
    case cmdFwErase:
        ++firmware.erases;
        firmware.eraseUnits = r[2];
        reply(r, out);
        break;
    case cmdFwChunk: {
        // The index is sent high byte first and must be the next one expected. Chunk 5 fills image
        // bytes 160 to 191. Any other index, a repeated one included, leaves the image alone and
        // is answered with 2 in out[2].
        const int index = (r[2] << 8) | r[3];
        if (index == firmware.chunks) {
            firmware.image.insert(firmware.image.end(), r.begin() + 4, r.begin() + 36);
            ++firmware.chunks;
        } else {
            out[2] = 2;
        }
        reply(r, out);
        break;
    }
    case cmdFwFinish:
        ++firmware.finishes;
        // The name changes before the unplugging, so the next plugIn() brings the unit back in
        // normal mode.
        product = "BLUMO:IR II";
        unplugLocked();
        break;
    default:
        break;  // the boot loader knows nothing else
    }
}

// Collects a whole preset from chunks that must come in order from 0. No chunk is answered;
// presetWrites shows when a record is complete.
void SimulatedUnit::Core::takePresetChunk(const Report& r)
{
    constexpr int kChunks = 17;
    constexpr int kChunkBytes = 62;
    const int k = r[2];
    // Chunk 0 starts a new record at any time and drops a partly received one.
    if (k == 0)
        writtenChunks = 0;
    if (k != writtenChunks || k >= kChunks) {
        writtenChunks = 0;  // out of order: the record is dropped
        return;
    }
    const std::size_t first = static_cast<std::size_t>(k) * kChunkBytes;
    // The last chunk starts at 16 * 62 = 992 and takes just the kPresetSize - 992 bytes that
    // remain, so the copy stays inside the record.
    std::copy_n(r.begin() + 3, std::min<std::size_t>(kChunkBytes, kPresetSize - first), written.begin() + first);
    if (++writtenChunks == kChunks) {
        // Nothing reaches the unit's data before the last chunk, so a broken transfer leaves the
        // live and the stored preset intact.
        std::memcpy(&data.live, written.data(), kPresetSize);
        data.bank[data.current] = data.live;
        ++presetWrites;
        writtenChunks = 0;
    }
}

// Carries out one report. In recovery nothing below the first test is reached. Index bytes are
// checked before use; an index out of range changes nothing, and commands that reply still do so,
// so the caller is not left waiting.
void SimulatedUnit::Core::handle(const Report& r)
{
    if (recovery()) {
        handleRecovery(r);
        return;
    }
    // r[0] is the report number; the frame's code is r[1], its payload from r[2].
    UnitData& d = data;
    ReplyBytes out{};
    auto isPreset = [](Byte n) { return n < kPresetCount; };
    if (r[1] <= irwire::kUploadLastCode) {
        // An upload piece: no answer; a piece outside the image is ignored.
        const int buffer = r[1] >= 5 ? 1 : 0;
        // Code 0x06 with r[2] = 3 means buffer 1 and piece (1 << 8) | 3 = 259, which starts at
        // byte 259 * 62 = 16058.
        const int k = ((r[1] - buffer * 5) << 8) | r[2];
        if (k < irwire::kPieces) {
            const std::size_t first = static_cast<std::size_t>(k) * irwire::kPieceBytes;
            // Piece 1057, the last, starts at 65534, so it is limited to what is left of the
            // image.
            const std::size_t count = std::min<std::size_t>(irwire::kPieceBytes, kIRSlotImageSize - first);
            std::copy_n(r.begin() + 3, count, previews[static_cast<std::size_t>(buffer)].begin() + first);
            // Counts pieces received, so one sent twice counts twice.
            ++uploadPieces[static_cast<std::size_t>(buffer)];
        }
        return;
    }
    switch (r[1]) {
    case cmdSaveIR: {
        // The first free slot takes the preview buffer; 255 when none is free.
        out[1] = 255;
        for (int slot = 0; slot < kIRSlotCount; ++slot) {
            if (d.irNames[static_cast<std::size_t>(slot)][0] != 0)
                continue;
            // The preview buffer is copied, not emptied, so it can be saved again into another
            // slot.
            storeSlot(slot, previews[r[2] != 0 ? 1 : 0]);
            out[1] = static_cast<Byte>(slot);
            std::copy_n(d.irNames[static_cast<std::size_t>(slot)].begin(), kNameLength, out.begin() + 2);
            break;
        }
        reply(r, out);
        break;
    }
    case cmdDeleteIR:
        if (r[2] < kIRSlotCount)
            clearSlot(r[2]);
        // The slot number is echoed even when it was out of range and nothing was cleared.
        out[1] = r[2];
        reply(r, out);
        break;
    case cmdGetIRBlock: {
        // The block number is sent high byte first: r[3] = 1 and r[4] = 2 give block 258, which
        // starts at byte 16512.
        const int block = (r[3] << 8) | r[4];
        if (r[2] < kIRSlotCount && block < irwire::kBlocks) {
            const auto& image = slotImages[r[2]];
            if (!image.empty())
                std::copy_n(image.begin() + block * irwire::kBlockBytes, irwire::kBlockBytes, out.begin());
        }
        reply(r, out);
        break;
    }
    case cmdFormatIRFS:
        for (int slot = 0; slot < kIRSlotCount; ++slot)
            clearSlot(slot);
        reply(r, out);
        break;
    case cmdGetSettings: {
        const auto s = d.settings.bytes();
        // The reply starts out as zeros, so a serial or version shorter than its field is already
        // padded.
        std::copy_n(s.begin(), kSettingsFrameBytes, out.begin() + layout::kSettingsReplyFirst);
        std::copy_n(d.serial.begin(), std::min<std::size_t>(d.serial.size(), layout::kSerialLength),
                    out.begin() + layout::kSerialReplyFirst);
        std::copy_n(d.version.begin(), std::min<std::size_t>(d.version.size(), layout::kVersionLength),
                    out.begin() + layout::kVersionReplyFirst);
        reply(r, out);
        break;
    }
    case cmdGetIRName:
        if (r[2] < kIRSlotCount)
            std::copy_n(d.irNames[r[2]].begin(), kNameLength, out.begin());
        reply(r, out);
        break;
    case cmdGetPresetBlock:
        if (isPreset(r[2]) && r[3] < kPresetBlocks) {
            const auto block = d.bank[r[2]].block(r[3]);
            std::copy(block.begin(), block.end(), out.begin());
        }
        reply(r, out);
        break;
    case cmdGetPCMap:
        // The map is too long for one reply and goes out in two pages, numbered 0 and 1, of
        // kReportSize entries each.
        if (r[2] < 2)
            std::copy_n(d.settings.MIDIRemapArray + r[2] * kReportSize, kReportSize, out.begin());
        reply(r, out);
        break;
    case cmdSavePreset:
        if (isPreset(r[2]))
            d.bank[r[2]] = d.live;
        break;
    case cmdSetSettings: {
        auto s = d.settings.bytes();
        // The payload starts at r[2] here, one byte earlier than in the block commands that use
        // applyBlock().
        for (std::size_t i = 0; i < layout::kSettings.size(); ++i)
            s[layout::kSettings[i]] = r[2 + i];
        break;
    }
    case cmdSelectPreset:
        if (isPreset(r[2])) {
            // Loads the stored copy, so edits to the live preset that were not saved are lost.
            d.current = r[2];
            d.live = d.bank[r[2]];
        }
        break;
    case cmdResetAllPresets:
        for (int p = 0; p < kPresetCount; ++p)
            d.bank[static_cast<std::size_t>(p)] = factoryPreset(p);
        // The current number stays, and the live copy is loaded again so that it matches the reset
        // bank.
        d.live = d.bank[d.current];
        break;
    case cmdResetPreset:
        if (isPreset(r[2])) {
            d.bank[r[2]] = factoryPreset(r[2]);
            // Resetting another preset must not disturb the one being played.
            if (r[2] == d.current)
                d.live = d.bank[r[2]];
        }
        break;
    case cmdPresetName:
        // The unit keeps a new name at once, stored as well as played: the
        // editor renames its stored copy too and shows no modified mark.
        std::copy_n(r.begin() + 2, kNameLength, d.live.Name);
        std::copy_n(r.begin() + 2, kNameLength, d.bank[d.current].Name);
        break;
    case cmdSetPCMapEntry:
        if (r[2] < kPCMapSize)
            d.settings.MIDIRemapArray[r[2]] = r[3];
        break;
    case cmdResetSettings: {
        TGlobalConfig fresh{};
        fresh.BPM = 120;
        for (int i = 0; i < kPCMapSize; ++i)
            fresh.MIDIRemapArray[i] = static_cast<Byte>(i);
        d.settings = fresh;
        break;
    }
    case cmdPastePreset:
        if (isPreset(r[2]) && isPreset(r[3])) {
            Byte name[64];
            // Pasting 3 over 7 leaves the sound of preset 3 under the name of preset 7 in the live
            // copy. The bank changes when the editor saves.
            std::memcpy(name, d.bank[r[3]].Name, sizeof name);
            d.live = d.bank[r[2]];
            std::memcpy(d.live.Name, name, sizeof name);
        }
        break;
    case cmdGateBlock: applyBlock(d.live, blkGate, r, layout::kGate); break;
    case cmdIRBlock: applyBlock(d.live, blkIR, r, layout::kIR); break;
    case cmdEQBlock: applyBlock(d.live, blkEQ, r, layout::kEQ); break;
    case cmdDynamicsBlock: applyBlock(d.live, blkDyn, r, layout::kDyn); break;
    case cmdModulationBlock: applyBlock(d.live, blkModu, r, layout::kModu); break;
    case cmdGeneralBlock: applyBlock(d.live, blkGeneral, r, layout::kGeneral); break;
    case cmdDelayBlock: applyBlock(d.live, blkDelay, r, layout::kDelay); break;
    case cmdReverbBlock: applyBlock(d.live, blkReverb, r, layout::kReverb); break;
    case cmdGoodbye: ++d.goodbyes; break;
    case cmdWritePreset: takePresetChunk(r); break;
    default: break;  // codes of later jobs: recorded only
    }
}

namespace {

// One opened handle. It works while it is open, the unit is plugged in and the plug-in number is
// still the one it was opened under.
class SimDevice final : public HidDevice {
public:
    SimDevice(std::shared_ptr<SimulatedUnit::Core> core, int plug) : core_(std::move(core)), plug_(plug) {}
    ~SimDevice() override { close(); }

    int write(std::span<const std::uint8_t, 65> report) override
    {
        std::lock_guard lock(core_->mutex);
        if (!usableLocked())
            return -1;
        Report r;
        std::copy(report.begin(), report.end(), r.begin());
        if (core_->recording)
            core_->reports.push_back(r);
        // Refused reports are recorded and counted as well, since the fault is looked at
        // afterwards.
        ++core_->reportTotal;
        // A refused report is not carried out and does not count towards unplugAfter.
        if (core_->fault == ReplyFault::Nak && (!core_->faultFilter || core_->faultFilter(r)))
            return -1;
        core_->handle(r);
        core_->changed.notify_all();
        // Runs after the report has been handled, so its effect on the data stays while the reply
        // it queued is thrown away.
        if (core_->unplugAfter > 0 && --core_->unplugAfter == 0)
            core_->unplugLocked();
        return kOutReportSize;
    }

    // Returns the length of a reply, 0 on time-out or -1 once the handle is dead. Waiting frees
    // the mutex, so each pass starts by checking the handle again.
    int read(std::span<std::uint8_t, 64> report, Millis timeout) override
    {
        std::unique_lock lock(core_->mutex);
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (!usableLocked())
                return -1;
            if (!core_->replies.empty()) {
                const auto readyAt = core_->replies.front().readyAt;
                // The reply at the front is not due in time, so it stays queued for a later
                // read().
                if (readyAt > deadline) {
                    waitUntil(lock, deadline);
                    return usableLocked() ? 0 : -1;
                }
                if (Clock::now() >= readyAt) {
                    const PendingReply pr = core_->replies.front();
                    core_->replies.pop_front();
                    std::copy_n(pr.bytes.begin(), pr.length, report.begin());
                    return pr.length;
                }
                waitUntil(lock, readyAt);
                // The wait may end early, so the loop compares the clock with readyAt again before
                // it takes the reply.
                continue;
            }
            if (Clock::now() >= deadline)
                return 0;
            core_->changed.wait_until(lock, deadline);
        }
    }

    void close() override
    {
        std::lock_guard lock(core_->mutex);
        // Closing twice, or closing and then destroying, lowers devicesOpen once.
        if (!closed_) {
            closed_ = true;
            --core_->devicesOpen;
        }
    }

private:
    bool usableLocked() const { return !closed_ && core_->plugged && core_->plugCount == plug_; }

    // Waits for a moment that may be well under the scheduler's timer slack:
    // sleep most of the way, then spin, so a 1 ms wire stays 1 ms.
    void waitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point t)
    {
        constexpr auto spin = std::chrono::microseconds(300);
        // With a latency of 1 ms the first pass sleeps about 700 microseconds, and the next one
        // spins for the remaining 300.
        if (t - Clock::now() > spin) {
            core_->changed.wait_until(lock, t - spin);
            return;
        }
        // Released while spinning, so other threads can write or unplug in the meantime.
        lock.unlock();
        while (Clock::now() < t)
            std::this_thread::yield();
        lock.lock();
    }

    std::shared_ptr<SimulatedUnit::Core> core_;
    int plug_;
    bool closed_ = false;
};

}  // namespace

SimulatedUnit::SimulatedUnit() : core_(std::make_shared<Core>()) {}
SimulatedUnit::~SimulatedUnit() = default;

void SimulatedUnit::withData(const std::function<void(UnitData&)>& f)
{
    std::lock_guard lock(core_->mutex);
    f(core_->data);
}

UnitData SimulatedUnit::data() const
{
    std::lock_guard lock(core_->mutex);
    return core_->data;
}

void SimulatedUnit::setProductString(std::string product)
{
    std::lock_guard lock(core_->mutex);
    core_->product = std::move(product);
}

FirmwareLog SimulatedUnit::firmware() const
{
    std::lock_guard lock(core_->mutex);
    return core_->firmware;
}

int SimulatedUnit::presetWrites() const
{
    std::lock_guard lock(core_->mutex);
    return core_->presetWrites;
}

std::unique_ptr<link::HidDevice> SimulatedUnit::plugInAndOpen()
{
    // No lock is taken here, because the three calls each take the mutex themselves. The result is
    // also null when opening is denied.
    plugIn();
    const auto devices = enumerate(link::kUsbVendorId, link::kUsbProductId);
    if (devices.empty())
        return nullptr;
    return open(devices.front()).device;
}

void SimulatedUnit::plugIn()
{
    std::lock_guard lock(core_->mutex);
    // Plugging in twice keeps the number, so handles that are open go on working.
    if (core_->plugged)
        return;
    ++core_->plugCount;
    core_->plugged = true;
    core_->replies.clear();
    // The piece counts start again, while the preview buffers, presets and settings survive as
    // stored data.
    core_->uploadPieces = {};
    core_->changed.notify_all();
}

void SimulatedUnit::unplug()
{
    std::lock_guard lock(core_->mutex);
    core_->unplugLocked();
}

bool SimulatedUnit::pluggedIn() const
{
    std::lock_guard lock(core_->mutex);
    return core_->plugged;
}

void SimulatedUnit::setReplyFault(ReplyFault fault, int shortLength)
{
    std::lock_guard lock(core_->mutex);
    core_->fault = fault;
    // The filter is set separately and stays in force when the fault changes.
    core_->shortLength = shortLength;
}

void SimulatedUnit::setFaultFilter(std::function<bool(const Report&)> pick)
{
    std::lock_guard lock(core_->mutex);
    core_->faultFilter = std::move(pick);
}

void SimulatedUnit::setReplyEditor(std::function<void(const Report&, ReplyBytes&)> edit)
{
    std::lock_guard lock(core_->mutex);
    core_->replyEditor = std::move(edit);
}

std::vector<Byte> SimulatedUnit::slotImage(int slot) const
{
    std::lock_guard lock(core_->mutex);
    if (slot < 0 || slot >= kIRSlotCount)
        return {};
    return core_->slotImages[static_cast<std::size_t>(slot)];
}

void SimulatedUnit::storeSlotImage(int slot, std::vector<Byte> image)
{
    std::lock_guard lock(core_->mutex);
    if (slot >= 0 && slot < kIRSlotCount)
        core_->storeSlot(slot, image);
}

std::vector<Byte> SimulatedUnit::previewImage(int buffer) const
{
    std::lock_guard lock(core_->mutex);
    return core_->previews[buffer != 0 ? 1 : 0];
}

int SimulatedUnit::uploadPieces(int buffer) const
{
    std::lock_guard lock(core_->mutex);
    return core_->uploadPieces[buffer != 0 ? 1 : 0];
}

void SimulatedUnit::unplugAfterReports(int n)
{
    std::lock_guard lock(core_->mutex);
    core_->unplugAfter = n;
}

void SimulatedUnit::setOpenDenied(bool denied)
{
    std::lock_guard lock(core_->mutex);
    core_->openDenied = denied;
}

void SimulatedUnit::setLatency(std::chrono::microseconds latency)
{
    std::lock_guard lock(core_->mutex);
    core_->latency = latency;
}

void SimulatedUnit::setRecording(bool on)
{
    std::lock_guard lock(core_->mutex);
    core_->recording = on;
}

std::vector<Report> SimulatedUnit::reports() const
{
    std::lock_guard lock(core_->mutex);
    return core_->reports;
}

std::size_t SimulatedUnit::reportCount() const
{
    std::lock_guard lock(core_->mutex);
    return core_->reportTotal;
}

void SimulatedUnit::clearReports()
{
    std::lock_guard lock(core_->mutex);
    core_->reports.clear();
}

bool SimulatedUnit::waitForReports(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, timeout, [&] { return core_->reportTotal >= count; });
}

int SimulatedUnit::opens() const
{
    std::lock_guard lock(core_->mutex);
    return core_->opens;
}

int SimulatedUnit::searches() const
{
    std::lock_guard lock(core_->mutex);
    return core_->searches;
}

int SimulatedUnit::devicesOpen() const
{
    std::lock_guard lock(core_->mutex);
    return core_->devicesOpen;
}

std::vector<HidDeviceInfo> SimulatedUnit::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard lock(core_->mutex);
    ++core_->searches;
    // A unit that denies opening is still listed; the refusal comes from open().
    if (!core_->plugged || vendorId != kUsbVendorId || productId != kUsbProductId)
        return {};
    HidDeviceInfo info;
    info.path = core_->path();
    info.vendorId = kUsbVendorId;
    info.productId = kUsbProductId;
    info.serialNumber = core_->data.serial;
    info.productString = core_->product;
    return {info};
}

HidOpenResult SimulatedUnit::open(const HidDeviceInfo& info)
{
    std::lock_guard lock(core_->mutex);
    HidOpenResult result;
    // Comparing paths also rejects a search result from before the unit was plugged in again.
    if (!core_->plugged || info.path != core_->path()) {
        result.error = "no such device";
        return result;
    }
    if (core_->openDenied) {
        result.accessDenied = true;
        result.error = "Permission denied";
        return result;
    }
    ++core_->opens;
    // Counted on success alone, and taken back by SimDevice::close().
    ++core_->devicesOpen;
    result.device = std::make_unique<SimDevice>(core_, core_->plugCount);
    return result;
}

std::vector<Byte> frameHead(const Report& r, int length)
{
    // Leaves out the report number in r[0] and stops at the end of the report if length asks for
    // more.
    return std::vector<Byte>(r.begin() + 1, r.begin() + 1 + std::min(length, kOutReportSize - 1));
}

}  // namespace irr::sim
