// The program's entry: the application, the shared link state, the one window
// and its start-up, then the event loop until the window is closed.
#include "editor/effects/view/EditorView.h"
#include "editor/shell/MainWindow.h"
#include "editor/shell/ProcessEnd.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/wiring/ProgramHooks.h"
#include "link/core/LinkState.h"
#include "link/core/Timing.h"

#include <QApplication>
#include <QFont>
#include <QScreen>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BLUMO IR II Remote Control"));
    QApplication::setFont(QFont(QStringLiteral("Roboto")));

    auto state = std::make_shared<irr::link::LinkState>();
    const irr::link::Timing timing;
    irr::editor::StartupHooks hooks = irr::editor::programStartupHooks();

    irr::editor::MainForm window(state, timing, hooks);
    irr::editor::embedEditorView(window, new irr::editor::EditorView(*state));
    window.FormCreate();
    if (const QScreen* screen = QApplication::primaryScreen())
        window.placeOnScreen(screen->availableGeometry());
    window.show();
    return irr::editor::endAfterClose(window, QApplication::exec());
}
