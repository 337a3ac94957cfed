#pragma once
// What the program start plugs into the window: the signal library's matcher
// set-up and the three background tasks. Each task hook is called on the main
// thread at its step of the start-up and returns the body that then runs on a
// thread of its own; a body must return once StopThreads is set.

#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/core/Timing.h"

#include <QString>

#include <functional>
#include <memory>

namespace irr::threads {
class MainThreadCall;
}  // namespace irr::threads

namespace irr::editor {

class BleTaskCalls;
using threads::MainThreadCall;

// What a task gets to work with. Everything is shared, so a task that outlives
// the window (a join that gave up) still touches only live objects.
struct TaskContext {
    std::shared_ptr<link::LinkState> state;
    std::shared_ptr<link::LinkUi> ui;            // blocking calls onto the window; refused once closing
    std::shared_ptr<MainThreadCall> mainThread;  // any other step that must run on the main thread
    link::Timing timing;
    // The version check's screen step (main thread only): the version page's
    // text and the description page's text.
    std::function<void(const QString& versionText, const QString& versionDesc)> versionCheckStep;
};

using TaskBody = std::function<void()>;
using TaskFactory = std::function<TaskBody(const TaskContext&)>;

struct StartupHooks {
    std::function<void()> initMatcher;  // the tone matcher's state for the program's run
    TaskFactory checkNewVersionThread;  // the online version check (runs once, then ends)
    TaskFactory usbPoolThread;          // the USB link task
    TaskFactory btPoolThread;           // the Bluetooth LE link task
    // The window's way to the running Bluetooth LE task (the password, the
    // preset download); none when no such task runs.
    std::shared_ptr<BleTaskCalls> bleTask;
};

// A body that does nothing but wait for the close: stands in for a task that
// is not wired.
TaskBody idleUntilStop(const TaskContext& context);

// Hooks whose tasks only wait for the close.
StartupHooks idleStartupHooks();

}  // namespace irr::editor
