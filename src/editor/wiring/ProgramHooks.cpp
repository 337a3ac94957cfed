#include "editor/wiring/ProgramHooks.h"

#include "editor/connection/BleTaskHandle.h"
#include "editor/version/VersionCheckTask.h"
#include "editor/wiring/ImportedRecordCheck.h"
#include "editor/shell/NData.h"
#include "link/jobs/FirmwareUpdate.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/jobs/PresetBackup.h"
#include "link/transport/HidApiBus.h"
#include "link/transport/QtBleCentral.h"
#include "link/usb/UsbLinkTask.h"
#include "signal/SignalLibrary.h"

namespace irr::editor {

namespace {

TaskBody usbLinkTask(const TaskContext& context)
{
    // Everything the task uses lives in the body, which the task's thread owns;
    // the shared state and the window's call-through outlive a join that gave up.
    return [state = context.state, ui = context.ui, timing = context.timing] {
        link::HidApiBus bus;
        // Each runner hands the commands it does not serve to the next.
        link::PresetBackupJobs backup(nullptr, importedRecordProblem);
        link::FirmwareJobs firmware(link::firmware::builtinImage(), &backup);
        link::IrLibraryJobs jobs(NDataBuf(), &firmware);
        link::UsbLinkTask task(*state, bus, *ui, jobs, timing);
        task.run();
    };
}

}  // namespace

StartupHooks programStartupHooks()
{
    StartupHooks hooks = idleStartupHooks();
    hooks.initMatcher = [] { signal::xInitMatcher(); };
    hooks.checkNewVersionThread = versionCheckTask();
    hooks.usbPoolThread = usbLinkTask;
    auto bleTask = std::make_shared<BleTaskHandle>();
    hooks.bleTask = bleTask;
    hooks.btPoolThread = bleLinkTaskFactory(bleTask, [] { return std::make_unique<link::QtBleCentral>(); });
    return hooks;
}

}  // namespace irr::editor
