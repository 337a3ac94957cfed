/*
 * Supplies hooks for a start without real tasks: both link tasks sleep until StopThreads is set,
 * and the version check gets an empty body.
 */
#include "editor/tasks/StartupHooks.h"

#include <chrono>

namespace irr::editor {

TaskBody idleUntilStop(const TaskContext& context)
{
    // Copies the shared pointer, since the body may run after the context reference has ended.
    return [state = context.state] {
        while (!state->StopThreads.load(std::memory_order_acquire))
            state->pause(std::chrono::seconds(1));  // wakes at once on the stop
    };
}

StartupHooks idleStartupHooks()
{
    StartupHooks hooks;
    hooks.initMatcher = [] {};
    // This TaskBody is empty, and calling it would throw, so it must be tested first.
    hooks.checkNewVersionThread = [](const TaskContext&) { return TaskBody{}; };
    hooks.usbPoolThread = idleUntilStop;
    hooks.btPoolThread = idleUntilStop;
    return hooks;
}

}  // namespace irr::editor
