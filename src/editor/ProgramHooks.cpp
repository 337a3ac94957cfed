#include "editor/ProgramHooks.h"

#include "editor/NData.h"
#include "editor/VersionCheckTask.h"
#include "link/IrLibraryJobs.h"
#include "link/UsbLinkTask.h"
#include "link/transport/HidApiBus.h"
#include "signal/SignalLibrary.h"

namespace irr::editor {

namespace {

TaskBody usbLinkTask(const TaskContext& context)
{
    // Everything the task uses lives in the body, which the task's thread owns;
    // the shared state and the window's call-through outlive a join that gave up.
    return [state = context.state, ui = context.ui, timing = context.timing] {
        link::HidApiBus bus;
        link::IrLibraryJobs jobs(NDataBuf());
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
    return hooks;
}

}  // namespace irr::editor
