#pragma once
// The hooks of the real program: the tone matcher's set-up, the online version
// check against the configured web host, the USB link task on the computer's
// HID bus with the IR library jobs, and the Bluetooth LE link task over Qt
// Bluetooth with its handle for the window.

#include "editor/tasks/StartupHooks.h"

namespace irr::editor {

StartupHooks programStartupHooks();

}  // namespace irr::editor
