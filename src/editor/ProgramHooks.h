#pragma once
// The hooks of the real program: the tone matcher's set-up, the online version
// check against the configured web host, and the USB link task on the
// computer's HID bus with the IR library jobs. The Bluetooth task waits for the
// close until it is built.

#include "editor/StartupHooks.h"

namespace irr::editor {

StartupHooks programStartupHooks();

}  // namespace irr::editor
