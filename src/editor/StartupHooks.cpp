/*
 * Builds start-up hooks that do no real work: an empty matcher set-up, an empty version-check
 * task, and link tasks that sleep until the stop flag is set.
 */
#include "editor/StartupHooks.h"

#include <thread>

namespace irr::editor {

TaskBody idleUntilStop(const TaskContext& context)
{
    return [state = context.state, poll = context.timing.uiCallPoll] {
        // The flag is read once per poll interval, so that interval bounds the delay in stopping.
        while (!state->StopThreads.load(std::memory_order_acquire))
            std::this_thread::sleep_for(poll);
    };
}

StartupHooks idleStartupHooks()
{
    StartupHooks hooks;
    hooks.initMatcher = [] {};
    hooks.checkNewVersionThread = [](const TaskContext&) { return TaskBody{}; };
    hooks.usbPoolThread = idleUntilStop;
    hooks.btPoolThread = idleUntilStop;
    return hooks;
}

}  // namespace irr::editor
