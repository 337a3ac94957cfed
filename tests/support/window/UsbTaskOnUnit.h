#pragma once
// The program's USB link task on a simulated unit, with the program's chain
// of jobs (IR library, firmware, preset backup), plugged into the window's
// start-up as main() plugs in the task on the computer's HID bus.

#include "editor/tasks/StartupHooks.h"
#include "link/core/Timing.h"

#include <memory>

namespace irr::sim {

class SimulatedUnit;

// `hooks` with the USB task talking to `unit`. The task's body keeps the unit
// alive, so a task that outlives the window's wait for it at close still
// talks to a live unit. The jobs have a silent noise buffer and no built-in
// firmware image.
editor::StartupHooks withUsbTaskOn(std::shared_ptr<SimulatedUnit> unit,
                                   editor::StartupHooks hooks = editor::idleStartupHooks());

// Short pauses for a window whose USB task runs on the simulated unit: quick
// to see a silent unit, long enough for a busy, sanitized process to answer.
link::Timing fastUsbTaskTiming();

}  // namespace irr::sim
