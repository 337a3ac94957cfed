/*
 * Returns normally only if the window's tasks were joined; otherwise it ends the process on the
 * spot.
 */
#include "editor/shell/ProcessEnd.h"

#include "editor/shell/MainWindow.h"

#include <cstdio>
#include <cstdlib>

namespace irr::editor {

int endAfterClose(const MainForm& window, int exitCode)
{
    if (window.tasksJoined())
        return exitCode;
    // _Exit does not flush stdio buffers, so pending output is written first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace irr::editor
