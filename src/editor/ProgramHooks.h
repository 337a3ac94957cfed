#pragma once
// The hooks of the real program: the tone matcher's set-up and the USB link
// task on the computer's HID bus with the IR library jobs. The Bluetooth and version-check tasks wait
// for the close until they are built.

#include "editor/StartupHooks.h"

namespace irr::editor {

StartupHooks programStartupHooks();

}  // namespace irr::editor
