/*
 * Carries out IR library commands against the unit, one command per call, and passes other
 * commands to the next runner. A WAV file goes through imageFromWave, which yields either a
 * complete slot image or a reason, and only then through the upload to a preview buffer and, for
 * an add, the store. Storing, deleting and erasing change the name list only after the unit has
 * answered, then refresh the lists on screen. Export runs the other way, from slot blocks through
 * samples to a file. Failed exchanges and unusable files are reported through fail.
 */
#include "link/jobs/IrLibraryJobs.h"

#include "link/jobs/IrFrames.h"
#include "link/jobs/IrTransfers.h"
#include "signal/SignalLibrary.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace irr::link {

namespace {

namespace fs = std::filesystem;

// Going through u8string makes the path library read the bytes as UTF-8 on every platform; a plain
// std::string would be taken in the platform's own narrow encoding.
fs::path pathFromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

bool stopping(const UsbJobContext& context) { return context.state.StopThreads.load(std::memory_order_acquire); }

// Tells the player, unless the program is closing (then nobody is there to read it).
void fail(UsbJobContext& context, const std::string& text)
{
    if (!stopping(context))
        context.ui.showIRJobFailed(text);
}

std::string displayName(const std::string& path)
{
    const std::u8string name = pathFromUtf8(path).filename().u8string();
    return std::string(name.begin(), name.end());
}

constexpr const char* kLeftAsItWas = " The IR lists were left as they were.";

// A mix this far below its channels is what is left when they cancel out (one
// the other inverted, differing by dither or rounding); no real stereo IR
// loses that much in its mix.
constexpr double kCancelledMixDb = 60.0;
// No real IR peaks this low: below a 16-bit file's smallest step. Normalising
// such a file would raise its hiss by 100 dB and more.
constexpr double kQuietestIrPeakDbfs = -100.0;

// Takes a ratio of powers, hence the factor 10: a ratio of 1,000,000 gives 60 dB. Sample peaks are
// amplitudes and use 20 instead.
double decibels(double powerRatio) { return 10.0 * std::log10(powerRatio); }

std::string oneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string refusalText(const std::string& name, const IrLibraryJobs::WaveRefusal& why)
{
    using Refusal = IrLibraryJobs::WaveRefusal;
    const std::string quoted = "\"" + name + "\"";
    // Unreadable leaves the switch for the last return, which is also the text a default
    // WaveRefusal gets.
    switch (why.reason) {
    case Refusal::Silent:
        return quoted + " is silent once its channels are mixed to one (channels in opposite polarity cancel "
                        "out). Nothing was sent to the unit.";
    case Refusal::ChannelsCancel:
        return quoted + " is all but silent once its channels are mixed to one: they cancel out (one is the "
                        "other in opposite polarity), leaving a trace " + oneDecimal(why.levelDb)
            + " dB below them that the upload would raise to full-level hiss. Nothing was sent to the unit.";
    case Refusal::TooQuiet:
        return quoted + " is too quiet to be an IR: its loudest sample is at " + oneDecimal(why.levelDb)
            + " dBFS, and raised to the unit's level it would be hiss. Nothing was sent to the unit.";
    case Refusal::Unreadable:
        break;
    }
    return quoted + " could not be read as a WAV file. Nothing was sent to the unit.";
}

}  // namespace

// The thread's lambda copies the span, not the values behind it, and may start reading during
// construction, so the noise must already be filled in when it is passed here.
IrLibraryJobs::IrLibraryJobs(std::span<const double> nData, JobRunner* others)
    : nData_(nData), others_(others), prepare_([nData] { signal::xPrepareIrUpload(nData); })
{
}

bool IrLibraryJobs::isIrJob(std::uint32_t number)
{
    switch (number) {
    case pcLoadIRPreview: case pcSaveIR: case pcDeleteIR: case pcFormatIRFS: case pcExportIR: case pcAddIR:
        return true;
    default:
        return false;
    }
}

void IrLibraryJobs::runUsbJob(const Command& cmd, UsbJobContext& context)
{
    // Foreign commands are passed on before the connection is checked, so the next runner decides
    // for itself whether it needs USB.
    if (!isIrJob(cmd.number)) {
        if (others_ != nullptr)
            others_->runUsbJob(cmd, context);
        return;
    }
    // The IR frames are for USB alone, so without that connection the job ends here with no
    // message.
    if (context.state.connState() != connUsb)
        return;
    switch (cmd.number) {
    case pcLoadIRPreview:
        loadIRToBuffer(context, cmd.CmdArg1(), cmd.CmdFileName);
        break;
    case pcSaveIR:
        saveIRToDevice(context, cmd.CmdArg1());
        break;
    // Both steps use preview buffer 0, so adding a file overwrites a preview held there.
    case pcAddIR:
        // Storing after a failed upload would store whatever the buffer held before.
        if (loadIRToBuffer(context, 0, cmd.CmdFileName))
            saveIRToDevice(context, 0);
        break;
    case pcDeleteIR:
        deleteIR(context, cmd.CmdArg1());
        break;
    case pcFormatIRFS:
        formatIRFS(context);
        break;
    case pcExportIR:
        exportIR(context, cmd.CmdArg1(), cmd.CmdFileName);
        break;
    default:
        break;
    }
}

std::string IrLibraryJobs::slotNameOf(const std::string& path)
{
    std::string name = displayName(path);
    // Only the last dot counts: "CAB.V30.wav" gives "CAB.V30", and ".wav" gives an empty name.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // In Latin-1 each character takes one byte of the limited name area; in UTF-8 an accented
    // letter would take two.
    const QByteArray latin1 = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLatin1();
    return std::string(latin1.constData(), static_cast<std::size_t>(latin1.size()));
}

std::optional<std::vector<Byte>> IrLibraryJobs::imageFromWave(const std::string& path, std::span<const double> nData,
                                                              WaveRefusal* why)
{
    // Lets each check record its reason and leave in one statement; a caller that passed no `why`
    // just gets nothing.
    const auto refuse = [why](WaveRefusal::Reason reason, double levelDb = 0.0) {
        if (why != nullptr)
            *why = {reason, levelDb};
        return std::nullopt;
    };
    const fs::path file = pathFromUtf8(path);
    std::error_code ec;
    // The error_code overload answers false for a path that is missing or cannot be examined,
    // instead of throwing out of the job.
    if (!fs::is_regular_file(file, ec))
        return refuse(WaveRefusal::Unreadable);

    std::vector<double> samples(signal::kRawBufferLength, 0.0);  // the IR, then 128 zeros
    // `ir` is a view into `samples`, so the steps below change the front of that buffer in place,
    // and xRawToSlotFloat later reads the result together with the zeros behind it.
    const std::span<double> ir(samples.data(), signal::kIrSampleCount);
    signal::MixLevels levels;
    if (!signal::xGetSamplesFromWaveMono(file, ir, signal::kNormalizeRate, &levels))
        return refuse(WaveRefusal::Unreadable);
    // Normalisation lifts whatever is left to the unit's level: a trace of
    // dither or rounding would become a slot of full-level hiss.
    double peak = 0.0;
    for (double v : ir)
        peak = std::max(peak, std::abs(v));
    // Both level tests must run before xMPT and xNormalize change the samples. The limit here is a
    // factor of 10^-6 in power: channels at 0.02 and a mix at 0.00000001 are 63 dB apart, so the
    // file is refused. A peak of 0 skips both tests, since its logarithm is not finite, and is
    // left for xNormalize to turn down as Silent.
    if (peak > 0.0 && levels.mix < levels.channels * std::pow(10.0, -kCancelledMixDb / 10.0))
        return refuse(WaveRefusal::ChannelsCancel, decibels(levels.channels / levels.mix));
    // A peak of 0.000005 is about -106 dBFS and is refused; 0.00002 is about -94 dBFS and passes.
    if (peak > 0.0 && 20.0 * std::log10(peak) < kQuietestIrPeakDbfs)
        return refuse(WaveRefusal::TooQuiet, 20.0 * std::log10(peak));
    signal::xMPT(ir);
    // Nothing to scale means a silent IR: a slot that would mute the unit.
    if (!signal::xNormalize(ir, nData, signal::kUploadLevelDb))
        return refuse(WaveRefusal::Silent);

    std::vector<double> slotValues(signal::kSlotValueCapacity, 0.0);
    signal::xRawToSlotFloat(samples, slotValues);
    std::vector<Byte> image(kIRSlotImageSize, 0);
    signal::xSlotFloatToSlotBin(std::span<const double>(slotValues).first(signal::kSlotSampleCount),
                                std::span<Byte>(image).first(signal::kSlotAudioBytes));

    image[signal::kSlotMarkerOffset] = signal::kSlotMarker;
    const std::string name = slotNameOf(path);
    // A longer name is cut to the name area; a shorter one is followed by zeros because the image
    // starts out zeroed.
    std::copy_n(name.begin(), std::min(name.size(), signal::kSlotNameBytes),
                image.begin() + static_cast<std::ptrdiff_t>(signal::kSlotNameOffset));
    return image;
}

bool IrLibraryJobs::loadIRToBuffer(UsbJobContext& context, Byte buffer, const std::string& path)
{
    WaveRefusal refusal;
    // The file is converted completely before the first report goes out, so a refused file leaves
    // the preview buffer unchanged.
    const std::optional<std::vector<Byte>> image = imageFromWave(path, nData_, &refusal);
    if (!image) {
        fail(context, refusalText(displayName(path), refusal));
        return false;
    }
    const std::span<const Byte, kIRSlotImageSize> bytes(image->data(), kIRSlotImageSize);
    // A stop request also ends the upload with false; fail then shows nothing, so closing the
    // program is not reported as an unplugged unit.
    if (!uploadSlotImage(context.hid, buffer, bytes, context.state.StopThreads)) {
        fail(context, "\"" + displayName(path)
                          + "\" could not be sent to the unit completely (it was unplugged or stopped taking "
                            "reports). Its preview may be incomplete, and nothing was stored."
                          + kLeftAsItWas);
        return false;
    }
    return true;
}

void IrLibraryJobs::saveIRToDevice(UsbJobContext& context, Byte buffer)
{
    // No expected name is passed, so Mismatch cannot come back and has no case below.
    const StoreOutcome stored = storePreviewBuffer(context.hid, buffer, context.timing.replyIRSave);
    switch (stored.kind) {
    case StoreOutcome::Stored:
        // Stored implies a slot below kIRSlotCount, which keeps this index in range. The name is
        // the one from the unit's reply, not one rebuilt from the file.
        context.state.withImages([&](LinkImages& images) { images.IRNames[stored.slot] = stored.name; });
        context.ui.refreshIRLists();
        return;
    case StoreOutcome::Refused:
        fail(context, std::string("The unit did not store the IR; its IR library may be full.") + kLeftAsItWas);
        return;
    case StoreOutcome::BadSlot:
        fail(context, "The unit answered the store with slot " + std::to_string(stored.slot)
                          + ", which does not exist. Read the IR names again to see what it holds.");
        return;
    case StoreOutcome::NoReply:
        fail(context, "The unit did not answer the request to store the IR, so it may or may not hold it now."
                      " Read the IR names again to see.");
        return;
    }
}

void IrLibraryJobs::deleteIR(UsbJobContext& context, Byte slot)
{
    // The builder's range check ends the job for a slot of 200 or more, and so guards the list
    // index further down as well.
    const std::optional<Frame> request = frames::deleteIR(slot);
    if (!request)
        return;
    Reply reply{};
    if (!context.hid.exchange(*request, reply, context.timing.replyIRDelete)) {
        fail(context, "The unit did not confirm deleting slot " + std::to_string(slot) + "." + kLeftAsItWas);
        return;
    }
    // Only the first byte is cleared and the rest of the old name stays behind it, so a reader has
    // to stop at the first zero.
    context.state.withImages([&](LinkImages& images) { images.IRNames[slot][0] = 0; });
    context.ui.refreshIRLists();
}

void IrLibraryJobs::formatIRFS(UsbJobContext& context)
{
    Reply reply{};
    if (!context.hid.exchange(frames::formatIRFS(), reply, context.timing.replyIRErase)) {
        fail(context, std::string("The unit did not confirm erasing its IR library.") + kLeftAsItWas);
        return;
    }
    // One reply covers the whole library, so every name is emptied together, and before the
    // refresh so that the lists show the new state.
    context.state.withImages([](LinkImages& images) {
        for (IRName& name : images.IRNames)
            name[0] = 0;
    });
    context.ui.refreshIRLists();
}

void IrLibraryJobs::exportIR(UsbJobContext& context, Byte slot, const std::string& defaultName)
{
    if (slot >= kIRSlotCount)
        return;
    // The size must be exactly kIRSlotImageSize, because the fixed-size span made from it below
    // requires that. Only 1,008 * 64 = 64,512 bytes come from the unit; the last 1,024 stay zero.
    std::vector<Byte> image(kIRSlotImageSize, 0);
    if (!readSlotImage(context.hid, slot, frames::kIRExportBlocks, std::span<Byte, kIRSlotImageSize>(image),
                       context.timing.replyIRBlock, context.state.StopThreads)) {
        fail(context, "Slot " + std::to_string(slot)
                          + " could not be read from the unit (it stopped answering or was unplugged). No file "
                            "was written.");
        return;
    }
    std::vector<double> slotValues(signal::kSlotValueCapacity, 0.0);
    std::vector<double> samples(signal::kIrSampleCount, 0.0);
    signal::xSlotBinToSlotFloat(image, slotValues);
    signal::xSlotFloatToRaw(slotValues, samples);

    // The slot is read and decoded before the dialog opens, so nobody picks a file name for an IR
    // that cannot be read. Cancelling, an empty answer or a program that began closing meanwhile
    // ends the job without a message.
    const std::optional<std::string> chosen = context.ui.chooseIRExportFile(exportFileName(defaultName));
    if (!chosen || chosen->empty() || stopping(context))
        return;
    const std::string path = withWavExtension(*chosen);
    if (!signal::xSaveWave32bit(pathFromUtf8(path), samples, signal::kNormalizeRate))
        fail(context, "The WAV file \"" + path + "\" could not be written.");
}

std::string IrLibraryJobs::exportFileName(const std::string& defaultName)
{
    // Characters no file name may hold (folder separators, ':' and control
    // characters) become blanks; a name left empty gets one of its own.
    std::string name = defaultName;
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
    // count as below 0x20 and be blanked.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    // A name of "::" has become two blanks and ends up as "IR.wav"; in other names the blanks are
    // kept, not trimmed.
    if (name.find_first_not_of(' ') == std::string::npos)
        name = "IR";
    return name + ".wav";
}

std::string IrLibraryJobs::withWavExtension(const std::string& chosen)
{
    // "CAB1" becomes "CAB1.wav", while "CAB1.txt" stays as chosen.
    if (pathFromUtf8(chosen).has_extension())
        return chosen;
    return chosen + ".wav";
}

}  // namespace irr::link
