#include "support/window/UsbTaskOnUnit.h"

#include "link/jobs/FirmwareUpdate.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/jobs/PresetBackup.h"
#include "link/usb/UsbLinkTask.h"
#include "support/SimulatedUnit.h"
#include "support/window/FakeServices.h"

#include <vector>

namespace irr::sim {

editor::StartupHooks withUsbTaskOn(std::shared_ptr<SimulatedUnit> unit, editor::StartupHooks hooks)
{
    hooks.usbPoolThread = [unit = std::move(unit)](const editor::TaskContext& c) -> editor::TaskBody {
        return [unit, state = c.state, ui = c.ui, timing = c.timing] {
            // As the program chains them: each runner hands on what it does not serve.
            const std::vector<double> noise(48000, 0.0);
            link::PresetBackupJobs backup;
            link::FirmwareJobs firmware({}, &backup);
            link::IrLibraryJobs jobs(noise, &firmware);
            link::UsbLinkTask task(*state, *unit, *ui, jobs, timing);
            task.run();
        };
    };
    return hooks;
}

link::Timing fastUsbTaskTiming()
{
    using std::chrono::milliseconds;
    link::Timing t = fastBleTiming();  // the longer join of a window with a link task
    t.replyShort = milliseconds(500);
    t.replyPCMap = milliseconds(500);
    t.replyIRDelete = milliseconds(200);
    t.replyIRBlock = milliseconds(200);
    t.fwRebootWait = milliseconds(5);
    return t;
}

}  // namespace irr::sim
