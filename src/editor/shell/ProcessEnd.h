#pragma once
// How the program ends after its window has closed.

namespace irr::editor {

class MainForm;

// Returns `exitCode` when every link task ended at the close. When one did not
// (it is stuck in a call of the system that never returns, such as a Bluetooth
// stack that stopped answering), the process ends here at once with
// `exitCode`: tearing down the application would wait for that call, and so
// would the system's own exit handlers. Everything of the player's is written
// by then (files are replaced whole or not at all).
int endAfterClose(const MainForm& window, int exitCode);

}  // namespace irr::editor
