#include "link/jobs/FirmwareUpdate.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace irr::link {

namespace firmware {

namespace fs = std::filesystem;

bool sizeIsValid(std::uint64_t size)
{
    return size > 0 && size % kSizeGrain == 0 && size <= kMaxImageBytes;
}

std::string pickerLabel(const std::string& path, std::uint64_t size)
{
    return size % kSizeGrain == 0 && size <= kMaxImageBytes ? path : std::string(kPickerWrongText);
}

int eraseCount(std::uint64_t size)
{
    // Worked out in integers: the fraction of size / 131072 + 0.5 is exactly a
    // half only for a whole number of units, where the even neighbour wins.
    const std::uint64_t units = size / kEraseUnitBytes;
    if (size % kEraseUnitBytes != 0)
        return static_cast<int>(units + 1);
    return static_cast<int>(units % 2 == 0 ? units : units + 1);
}

std::size_t chunkCount(std::uint64_t size) { return static_cast<std::size_t>((size + kChunkBytes - 1) / kChunkBytes); }

double progressMaximum(std::uint64_t size) { return static_cast<double>(size) / kChunkBytes + 4.0; }

namespace {

Frame bare(Byte code)
{
    Frame f;
    f.report[1] = code;
    f.length = 2;
    f.usbOnly = true;
    return f;
}

}  // namespace

Frame start() { return bare(cmdFwStart); }
Frame finish() { return bare(cmdFwFinish); }

Frame erase(Byte units)
{
    Frame f = bare(cmdFwErase);
    f.report[2] = units;
    f.length = 3;
    return f;
}

std::string eraseFailedText(int res, int data)
{
    const std::string why = res == kReportSize ? "refused to erase its flash" : "did not confirm the erase of its flash";
    return "The unit " + why + " (res=" + std::to_string(res) + " data= " + std::to_string(data)
        + "). No firmware was written: start the unit in recovery mode again and repeat the update.";
}

std::optional<Frame> chunk(std::span<const Byte> image, std::size_t i)
{
    if (i >= kMaxChunks || i >= chunkCount(image.size()))
        return std::nullopt;
    Frame f = bare(cmdFwChunk);
    f.report[2] = static_cast<Byte>(i >> 8);
    f.report[3] = static_cast<Byte>(i & 0xFF);
    const std::size_t first = i * kChunkBytes;
    const std::size_t n = std::min(kChunkBytes, image.size() - first);
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(first), n, f.report.begin() + 4);
    f.length = 4 + static_cast<int>(kChunkBytes);
    return f;
}

std::variant<std::vector<Byte>, LoadError> loadFile(const std::string& path)
{
    const fs::path file(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(file, ec))
        return LoadError{kNoFileText};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return LoadError{"Firmware file could not be read!"};
    // One byte more than the largest image tells a file that is too big,
    // whatever its size says (it may grow while we read).
    std::vector<Byte> image(kMaxImageBytes + 1);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (in.bad())
        return LoadError{"Firmware file could not be read!"};
    image.resize(static_cast<std::size_t>(in.gcount()));
    if (!sizeIsValid(image.size()))
        return LoadError{kFileWrongText};
    image.shrink_to_fit();
    return image;
}

std::vector<Byte> builtinImage()
{
    QFile resource(QStringLiteral(":/firmware.bin"));
    if (!resource.open(QIODevice::ReadOnly) || resource.size() <= 0
        || static_cast<std::uint64_t>(resource.size()) > kMaxImageBytes)
        return {};
    const QByteArray bytes = resource.readAll();
    return std::vector<Byte>(bytes.begin(), bytes.end());
}

}  // namespace firmware

namespace {

constexpr Millis kReadSlice{50};

bool stopping(const UsbJobContext& context) { return context.state.StopThreads.load(std::memory_order_acquire); }

// A reply that came after its request's time-out, or a second reply to one
// request, must not pass for the answer to the next request: the replies
// carry no chunk index, so a chunk's answer is only what arrives after the
// chunk was sent. Returns how many were dropped.
int drainLateReplies(HidDevice& device)
{
    Reply late{};
    int dropped = 0;
    while (dropped < 64 && device.read(late, Millis{0}) > 0)
        ++dropped;
    return dropped;
}

// Waits up to `timeout` for one input report, in slices so a close is not
// held up. Returns what the read gave: 64 for a whole report, 0 for none, a
// short count, or a negative value once the unit is gone.
int readReply(UsbJobContext& context, Reply& reply, Millis timeout)
{
    HidDevice& device = context.hid.device();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<Millis>(deadline - std::chrono::steady_clock::now());
        const int n = device.read(reply, std::clamp(left, Millis{0}, kReadSlice));
        if (n != 0 || left <= Millis{0} || stopping(context))
            return n;
    }
}

std::string goneText(const std::string& where)
{
    return "The unit stopped taking the firmware " + where
        + " (it was unplugged or stopped answering). The update is not finished: start the unit in recovery "
          "mode again and repeat the update.";
}

}  // namespace

FirmwareJobs::FirmwareJobs(std::vector<Byte> builtin, JobRunner* others)
    : builtin_(std::move(builtin)), others_(others)
{
}

void FirmwareJobs::runUsbJob(const Command& cmd, UsbJobContext& context)
{
    if (cmd.number != pcFirmware) {
        if (others_ != nullptr)
            others_->runUsbJob(cmd, context);
        return;
    }
    if (context.state.connState() != connUsb)
        return;
    update(context, cmd.CmdFileName);
}

void FirmwareJobs::update(UsbJobContext& context, const std::string& path)
{
    // The image is checked before the start frame, so a refused file sends nothing.
    std::vector<Byte> loaded;
    std::span<const Byte> image;
    if (path.empty()) {
        if (builtin_.empty()) {
            context.ui.showFirmwareFileProblem(firmware::kNoFileText);
            return;
        }
        image = builtin_;
    } else {
        auto result = firmware::loadFile(path);
        if (const auto* error = std::get_if<firmware::LoadError>(&result)) {
            context.ui.showFirmwareFileProblem(error->text);
            return;
        }
        loaded = std::move(std::get<std::vector<Byte>>(result));
        image = loaded;
    }
    if (!firmware::sizeIsValid(image.size())) {
        context.ui.showFirmwareFileProblem(firmware::kFileWrongText);
        return;
    }

    HidExchange& hid = context.hid;
    drainLateReplies(hid.device());
    if (!hid.send(firmware::start())
        || !hid.send(firmware::erase(static_cast<Byte>(firmware::eraseCount(image.size()))))) {
        if (!stopping(context))
            context.ui.showFirmwareFailed(goneText("before the erase"));
        return;
    }
    Reply reply{};
    // The chunks go only into an erased flash: without the unit's word that the
    // erase was done, writing them would leave a half-old image behind.
    int n = readReply(context, reply, context.timing.replyFwErase);
    if (stopping(context))
        return;
    if (n < 0) {
        context.ui.showFirmwareFailed(goneText("during the erase"));
        return;
    }
    if (n != kReportSize) {
        context.ui.showFirmwareFailed(firmware::eraseFailedText(n, 0));
        return;
    }
    if (reply[2] != 0) {
        context.ui.showFirmwareFailed(firmware::eraseFailedText(n, reply[2]));
        return;
    }
    const double maximum = firmware::progressMaximum(image.size());
    int progress = 1;
    context.ui.showFirmwareProgress(progress, maximum);

    const std::size_t chunks = firmware::chunkCount(image.size());
    for (std::size_t i = 0; i < chunks; ++i) {
        if (stopping(context))
            return;
        drainLateReplies(hid.device());
        const std::optional<Frame> frame = firmware::chunk(image, i);
        if (!frame || !hid.send(*frame)) {
            context.ui.showFirmwareFailed(goneText("at chunk " + std::to_string(i) + " of " + std::to_string(chunks)));
            return;
        }
        reply.fill(0);
        n = readReply(context, reply, context.timing.replyFwChunk);
        if (stopping(context))
            return;
        context.ui.showFirmwareProgress(++progress, maximum);
        if (n < 0) {
            context.ui.showFirmwareFailed(goneText("at chunk " + std::to_string(i) + " of " + std::to_string(chunks)));
            return;
        }
        // Only a whole report counts: a short one is not the unit's answer.
        if (n != kReportSize || reply[2] != 0) {
            const int data = n > 2 ? reply[2] : 0;
            context.ui.showFirmwareFailed("Error writing! res=" + std::to_string(n) + " data= " + std::to_string(data));
            return;
        }
    }
    if (!hid.send(firmware::finish())) {
        if (!stopping(context))
            context.ui.showFirmwareFailed(goneText("at the finish"));
        return;
    }
    // The unit reboots into its firmware; it is looked for anew after the waiting screen.
    // The USB task closes the device, then ends the link and shows the waiting screen.
    context.state.pause(context.timing.fwRebootWait);
    context.linkEnded = true;
}

}  // namespace irr::link
