/*
 * Packs the window's top bar and overlay calls into a host structure and builds the tempo controls
 * on it, with the view as owner.
 */
#include "editor/wiring/TempoWiring.h"

#include "editor/effects/view/EditorView.h"
#include "editor/effects/tempo/TempoControls.h"
#include "editor/shell/MainWindow.h"

namespace irr::editor {

TempoControls* installTempoControls(MainForm& window, EditorView& view)
{
    TempoHost host;
    host.topBarTools = window.topBarTools();
    // The callbacks hold the window by reference.
    host.addOverlayPage = [&window](QWidget* page) { window.addOverlayPage(page); };
    host.showOverlay = [&window](QWidget* page) { window.showOverlay(page); };
    host.hideOverlay = [&window] { window.hideOverlay(); };
    return new TempoControls(*window.state(), view, std::move(host), {}, &view);
}

}  // namespace irr::editor
