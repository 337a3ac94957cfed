#pragma once
// Hook for the USB task's jobs (IR library, firmware, preset backup): the task
// hands each such command here with everything a job needs. A job runs on the
// USB task inside one pass.

#include "link/core/Command.h"
#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/core/Timing.h"
#include "link/frames/FrameSender.h"
#include "link/usb/HidExchange.h"

namespace irr::link {

struct UsbJobContext {
    LinkState& state;
    HidExchange& hid;
    FrameSender& sender;
    LinkUi& ui;
    const Timing& timing;
    // Set by a job after which the unit goes away on its own (the firmware
    // update reboots it): the task closes the device and ends the link.
    bool linkEnded = false;
};

// Commands 1, 2, 4..8, 10 and 11.
constexpr bool isUsbJob(std::uint32_t number)
{
    return (number >= pcLoadIRPreview && number <= pcAddIR && number != pcGetIRNames) || number == pcExportPreset
        || number == pcImportPreset;
}

// Runners hand the commands they do not serve to the next one; the program
// chains IrLibraryJobs -> FirmwareJobs -> PresetBackupJobs.
class JobRunner {
public:
    virtual ~JobRunner() = default;
    // Runs the job of `cmd`. The default does nothing.
    virtual void runUsbJob(const Command& cmd, UsbJobContext& context)
    {
        (void)cmd;
        (void)context;
    }
};

}  // namespace irr::link
