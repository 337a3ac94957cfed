#pragma once
// The program's Bluetooth LE link task on a simulated unit, plugged into the
// window's start-up as main() plugs in the task on the computer's Bluetooth
// stack.

#include "editor/tasks/StartupHooks.h"

#include <memory>

namespace irr::sim {

class SimulatedBleUnit;

// `hooks` with the Bluetooth LE task (and the window's way to it) talking to
// `unit`. The task's central keeps the unit alive, so a task that outlives
// the window's wait for it at close still talks to a live unit.
editor::StartupHooks withBleTaskOn(std::shared_ptr<SimulatedBleUnit> unit,
                                   editor::StartupHooks hooks = editor::idleStartupHooks());

}  // namespace irr::sim
