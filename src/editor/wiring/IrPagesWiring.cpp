#include "editor/wiring/IrPagesWiring.h"

#include "controls/RequiredChild.h"
#include "editor/effects/view/EditorView.h"
#include "editor/effects/irblock/IrBlockLogic.h"
#include "editor/effects/irblock/IrBlockPages.h"
#include "editor/shell/MainWindow.h"
#include "irtools/FileServices.h"
#include "irtools/IrMemory.h"
#include "irtools/IrSlotLists.h"

#include <array>
#include <QPointer>
#include <QProgressBar>

namespace irr::editor {

namespace {

constexpr std::array kOtherReReadAreas{
    "Layout583",                                                   // tabGate
    "Layout603",                                                   // tabEQ
    "Layout621",                                                   // tabDynamic
    "Layout675", "Layout59",  "Layout52",                          // tabMod
    "Layout639",                                                   // tabDelay
    "Layout146",                                                   // tabDelayQuad
    "Layout693", "Layout694",                                      // tabReverb
    "Layout827", "Layout828", "Layout832", "Layout833", "Layout841",  // tabEQUvals
    "Layout844", "Layout850", "Layout853", "Layout856", "Layout859", "Layout862",
    "Layout75",                                                    // tabSync
    "Layout315",                                                   // tabTestSignal
};

// Whether the preset's IR block, in the mode it plays, takes a list's slot.
bool presetPlaysSlot(const link::TPresetConfig& p, int slot)
{
    for (const auto& info : kIrLists)
        if (info.mode == p.IR.Index && slotByte(p, info.list) == slot)
            return true;
    return false;
}

}  // namespace

IrPages installIrPages(MainForm& window, EditorView& view)
{
    IrPages out;
    const auto& state = window.state();
    out.blockPages = installIrBlockPages(*state, view);
    out.memory = new irtools::IrMemory(*state, out.blockPages);
    out.memory->setObjectName(QStringLiteral("IrMemory"));
    out.formatPage = new irtools::IrFormatPage();
    window.addOverlayPage(out.formatPage);
    auto* deletePage = new irtools::IrDeletePage();
    window.addOverlayPage(deletePage);

    QPointer<MainForm> win(&window);
    irtools::IrMemoryServices services;
    // The window's open dialogs, as for every other file the window opens.
    const irtools::FileServices files = window.fileServices();
    services.chooseOpenFile = files.chooseOpenFile;
    services.chooseOpenFiles = files.chooseOpenFiles;
    services.showFormatOverlay = [win, page = out.formatPage] {
        if (win)
            win->showOverlay(page);
    };
    services.presetUsingSlot = [state](int slot) {
        const auto [p, no] = state->withImages(
            [](const link::LinkImages& im) { return std::pair{im.Preset, int(im.CurPresetNo)}; });
        return presetPlaysSlot(p, slot) ? QStringLiteral("%1: %2").arg(no).arg(QString::fromLatin1(p.nameText())) : QString();
    };
    services.showDeleteOverlay = [win, deletePage](const QString& question) {
        deletePage->ask(question);
        if (win)
            win->showOverlay(deletePage);
    };
    // The editor's thin bar.
    QPointer<QProgressBar> bar = controls::requireChild<QProgressBar>(window.designRoot(), QStringLiteral("pbMain"));
    services.showProgress = [bar](int value, int maximum) {
        if (!bar)
            return;
        bar->setMaximum(maximum);
        bar->setValue(value);
    };
    out.memory->setServices(std::move(services));

    IrBlockPages* pages = out.blockPages;
    irtools::IrMemory* memory = out.memory;
    struct Panel {
        irtools::IrMemoryPanel kind;
        IrList list;
    };
    for (const Panel& p : {Panel{irtools::IrMemoryPanel::Single, IrList::Single},
                           Panel{irtools::IrMemoryPanel::DuoLeft, IrList::DuoL},
                           Panel{irtools::IrMemoryPanel::DuoRight, IrList::DuoR}})
        if (QWidget* panel = pages->memoryPanel(p.kind))
            memory->attachPanel(panel, p.kind, pages->list(p.list));

    QObject::connect(out.formatPage, &irtools::IrFormatPage::confirmed, memory, &irtools::IrMemory::formatConfirmedClick);
    QObject::connect(out.formatPage, &irtools::IrFormatPage::closeRequested, &window, &MainForm::hideOverlay);
    QObject::connect(deletePage, &irtools::IrDeletePage::confirmed, memory, &irtools::IrMemory::deleteConfirmed);
    QObject::connect(deletePage, &irtools::IrDeletePage::closeRequested, &window, &MainForm::hideOverlay);
    QObject::connect(pages, &IrBlockPages::rereadRequested, memory, &irtools::IrMemory::rereadNamesClick);
    QObject::connect(out.formatPage, &irtools::IrFormatPage::rereadRequested, memory,
                     &irtools::IrMemory::rereadNamesClick);
    pages->setAfterFill([memory] { memory->updateEnabled(); });
    // The other pages' and overlays' containers of on boxes, close buttons and
    // type buttons are re-read areas too (the IR pages' own ones are wired above).
    // Each name is on one page or overlay at least; one found nowhere (renamed,
    // or its page not put in yet) stops the program here.
    for (const char* name : kOtherReReadAreas) {
        const QString objectName = QString::fromLatin1(name);
        QList<QWidget*> areas = view.findChildren<QWidget*>(objectName);
        areas += window.designRoot()->findChildren<QWidget*>(objectName);
        if (areas.isEmpty())
            qFatal("Re-read area \"%s\" is missing from the editor view and the window", name);
        for (QWidget* area : areas)
            memory->bindReReadArea(area);
    }

    QPointer<IrBlockPages> alive(pages);
    window.setRefreshIRLists([win, alive, memory, state] {
        if (!alive || !win)
            return;
        irtools::RefreshIRLists(*state, alive->lists());
        // Refilled lists have lost the preset's slots; without them the next
        // knob move on the single or serial page would store slot 0.
        alive->remarkSlots();
        memory->updateEnabled();
        // Whatever overlay is open closes, the format confirmation included.
        win->hideOverlay();
    });
    return out;
}

}  // namespace irr::editor
