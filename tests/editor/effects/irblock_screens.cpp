// Renders the four IR block pages offscreen into PNG files, for the
// documentation: irblock_screens <output folder>.

#include "editor/effects/EditorView.h"
#include "editor/effects/irblock/IrBlockPages.h"
#include "irtools/IrSlotLists.h"
#include "link/core/LinkState.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStackedWidget>

#include <cstdio>
#include <cstring>

// Fills an in-memory link state with sample preset values and IR names, builds the editor view
// over it and installs the IR pages, then refreshes the IR page for each Index from 1 to 4 and
// saves a grab. The images are filled before the view and the name lists read them. Each file is
// named after the page object that the refresh brought up. The first failed save ends the run with
// 1 and leaves earlier files in place.
int main(int argc, char** argv)
{
    // Must precede the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    irr::link::LinkState state;
    state.withImages([](irr::link::LinkImages& im) {
        auto& ir = im.Preset.IR;
        ir.Bypass = 0;
        ir.Quality = 4;
        ir.LeftLP = 30, ir.LeftHP = 8, ir.RightLP = 34, ir.RightHP = 10;
        ir.LeftPAN = 40, ir.RightPAN = 70, ir.LeftMIX = 100, ir.RightMIX = 90;
        ir.LeftMixer[0].Gain = 36, ir.RightMixer[0].Gain = 60, ir.RightMixer[1].Gain = 23;
        ir.LeftMixer[0].IR = 2, ir.LeftMixer[1].IR = 5, ir.RightMixer[0].IR = 7, ir.RightMixer[1].IR = 11;
        const char* names[] = {"V30 SM57 edge", "Greenback 4x12", "Blue 2x12 R121", "Jensen C10 open"};
        for (int slot = 0; slot < 16; ++slot) {
            const char* n = names[slot % 4];
            std::memcpy(im.IRNames[static_cast<std::size_t>(slot)].data(), n, std::strlen(n));
        }
        // Slot 3 had received the fourth name; a leading zero turns it into an empty one.
        im.IRNames[3][0] = 0;
    });
    state.setConnState(irr::link::connUsb);
    irr::editor::EditorView view(state);
    auto* pages = irr::editor::installIrBlockPages(state, view);
    irr::irtools::RefreshIRLists(state, pages->lists());
    state.UIUpdating.store(false);
    view.resize(irr::editor::EditorView::kWidth, irr::editor::EditorView::kHeight);
    view.show();

    for (int mode = 1; mode <= 4; ++mode) {
        state.withImages([mode](irr::link::LinkImages& im) { im.Preset.IR.Index = static_cast<irr::link::Byte>(mode); });
        view.RefreshPage(irr::editor::pageIR);
        QApplication::processEvents();
        const QString name = view.tabFX()->currentWidget()->objectName();
        const QString file = out.filePath(name + QStringLiteral(".png"));
        if (!view.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
