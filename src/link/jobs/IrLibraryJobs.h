#pragma once
// The IR library jobs of the USB task: preview a WAV file in one of the unit's
// two preview buffers, store a preview buffer in a free slot, add a file
// (preview buffer 0, then store), delete a slot, erase the library, export a
// slot as a WAV file.
//
// A job that cannot finish (no reply, a short reply, the unit unplugged, an
// unreadable file) stops where it is, changes neither IRNames nor any file,
// never stores a stale preview buffer, and says so through LinkUi. The only
// long waits are single replies, each bounded by its Timing value.

#include "link/usb/UsbJobs.h"

#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace irr::link {

class IrLibraryJobs : public JobRunner {
public:
    // `nData` is the normalisation noise (48,000 values) and must outlive the
    // runner. Commands that are not IR jobs go to `others` when given. The
    // upload's transforms are prepared at once on a thread of the runner's own
    // (joined when it goes), so the first upload costs no more than later ones.
    explicit IrLibraryJobs(std::span<const double> nData, JobRunner* others = nullptr);

    static bool isIrJob(std::uint32_t number);
    void runUsbJob(const Command& cmd, UsbJobContext& context) override;

    // Why a file makes no slot image.
    struct WaveRefusal {
        enum Reason {
            Unreadable,      // missing, or not a WAV we read
            Silent,          // nothing but zeros once its channels are mixed to one
            ChannelsCancel,  // its channels cancel out in the mix, leaving a trace far below them
            TooQuiet,        // its loudest sample lies below anything a real IR reaches
        } reason = Unreadable;
        double levelDb = 0.0;  // ChannelsCancel: the mix below its channels; TooQuiet: the peak in dBFS
    };
    // The slot image of a WAV file (65,536 bytes): minimum phase, normalised to
    // the reference level, the marker and the file's name. Nothing when the
    // file is missing or not a readable WAV, or when its mix to one channel is
    // silent or so nearly silent that normalising it would fill the slot with
    // full-level hiss (`why` tells which, when given).
    static std::optional<std::vector<Byte>> imageFromWave(const std::string& path, std::span<const double> nData,
                                                          WaveRefusal* why = nullptr);
    // The name a slot image carries: the file name without folder and without
    // its extension (from the last "." on), as Latin-1 ("?" for other characters).
    static std::string slotNameOf(const std::string& path);
    // The export dialog's suggestion: the list item's text + ".wav", every ":"
    // a blank ("12: CAB1" gives "12  CAB1.wav").
    static std::string exportFileName(const std::string& defaultName);
    // The dialog's answer as written: ".wav" added when it has no extension.
    static std::string withWavExtension(const std::string& chosen);

private:
    bool loadIRToBuffer(UsbJobContext& context, Byte buffer, const std::string& path);
    void saveIRToDevice(UsbJobContext& context, Byte buffer);
    void deleteIR(UsbJobContext& context, Byte slot);
    void formatIRFS(UsbJobContext& context);
    void exportIR(UsbJobContext& context, Byte slot, const std::string& defaultName);

    std::span<const double> nData_;
    JobRunner* others_;
    std::jthread prepare_;  // last: joined before the members it reads go
};

}  // namespace irr::link
