#pragma once
// The four IR block pages of tabFX (tabSingle, tabDuo, tabQuad, tabIRSerial):
// cut, pan, width, mix and level controls, the IR slot lists whose
// double-click chooses a slot, the on boxes and the tiles that step the mode.
// The pages fill the view's placeholder pages of those names; RefreshPage(2)
// runs RefreshIRPage, which shows the page of the block's mode.
//
// The slot lists are filled by the IR slot list refresh; the IR memory
// buttons' panels (Rectangle232, Rectangle241, Rectangle27) are built here and
// wired by the window.

#include "editor/effects/irblock/IrBlockLogic.h"
#include "link/core/LinkState.h"

#include <QObject>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QSlider;
class QWidget;

namespace irr::controls {
class KnobWidget;
}
namespace irr::irtools {
enum class IrMemoryPanel;
}

namespace irr::editor {

class EditorView;

// The knobs of the four pages by what they set; the pages' table builds each
// one, so none can go missing behind a renamed object.
enum class IrKnobId {
    singleLowCut, singleHighCut, singlePan, singleLeftMix, singleRightMix, singleQuality,
    duoLeftLowCut, duoLeftHighCut, duoLeftMix, duoWidth, duoRightMix, duoRightLowCut, duoRightHighCut, duoQuality,
    quadLeftLowCut, quadLeftHighCut, quadLeftMix, quadWidth, quadRightMix, quadRightLowCut, quadRightHighCut,
    serialLowCut, serialHighCut, serialPan, serialLevel, serialLeftMix, serialRightMix,
    count
};

class IrBlockPages : public QObject {
    Q_OBJECT

public:
    // Builds the pages into `view` and makes RefreshIRPage the filler of page 2.
    IrBlockPages(link::LinkState& state, EditorView& view);

    // Filler: shows the page of the block's mode (none for a mode outside 1..4)
    // and fills it from Preset under UIUpdating. Reads the image only.
    void RefreshIRPage();

    // The ten slot lists, in the order of kIrLists.
    std::vector<QListWidget*> lists() const;
    QListWidget* list(IrList which) const { return lists_[static_cast<std::size_t>(which)]; }
    // The panels of the IR memory buttons: Rectangle232, Rectangle241, Rectangle27.
    QWidget* memoryPanel(irtools::IrMemoryPanel which) const;
    // After the lists were refilled: selects and marks each list's slot from
    // Preset again, so a later edit keeps the preset's slots instead of taking
    // the first row of a list left without selection. Changes no byte and
    // shows no other page.
    void remarkSlots();
    // Runs after each fill (the window greys the memory buttons by the link there).
    void setAfterFill(std::function<void()> afterFill) { afterFill_ = std::move(afterFill); }

    // Value handlers.
    void irSingleKnobChange();    // single
    void irDuoKnobChange();    // duo
    void irQuadKnobChange();    // quad
    void irSerialKnobChange();  // serial
    // A double-click on a slot list.
    void listDblClick(IrList which);
    // On boxes.
    void cbIRSingleChange();
    void cbIRDuoChange();
    void cbQuadChange();
    void cbSerialIRChange();

signals:
    // A click that reached one of the pages' re-read areas (the containers of
    // the on boxes and mode tiles).
    void rereadRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSingle(QWidget* page);
    void buildDuo(QWidget* page);
    void buildQuad(QWidget* page);
    void buildSerial(QWidget* page);
    QCheckBox* buildHeader(QWidget* page, IrMode mode, const char* onBox, const char* onBoxArea, const char* tileArea,
                           const char* tile, const char* tileHint, std::initializer_list<const char*> spareAreas);
    QListWidget* buildList(QWidget* page, IrList which, const QRect& geometry);
    // The balance labels above and below a mix bar.
    struct BarLabels {
        QLabel* above = nullptr;
        QLabel* below = nullptr;
    };
    QSlider* buildBar(QWidget* page, const char* name, const QRect& geometry, const char* above, const char* below,
                      BarLabels& labels);

    void onBoxChanged(IrMode mode, QCheckBox* box);
    void modeTile(IrMode next);
    void finishValueEdit(QCheckBox* onBox);
    void updateLabels(const link::TPresetConfig& preset, IrMode mode);
    // The slot the value handler takes from a list: its selected row, the first
    // row when nothing is selected, -1 when the list is empty.
    int slotFromList(QListWidget* list);
    void markSlot(QListWidget* list, int slot, bool scroll);
    void fillSingle(const link::TPresetConfig& p);
    void fillDuo(const link::TPresetConfig& p);
    void fillQuad(const link::TPresetConfig& p);
    void fillSerial(const link::TPresetConfig& p);
    void showPage(QWidget* page);
    void showMemoryPanels();

    controls::KnobWidget* knob(IrKnobId id) const { return knobs_[static_cast<std::size_t>(id)]; }
    // The label beside a knob that shows its value as text (cut names, pan, level).
    QLabel* valueLabel(IrKnobId id) const { return valueLabels_[static_cast<std::size_t>(id)]; }

    link::LinkState& state_;
    EditorView& view_;
    std::array<QWidget*, 4> pages_{};  // by mode - 1
    std::array<QListWidget*, kIrListCount> lists_{};
    std::array<QCheckBox*, 4> onBoxes_{};
    QSlider* tbMixAB_ = nullptr;
    QSlider* tbMixCD_ = nullptr;
    QSlider* tbSerial_ = nullptr;
    BarLabels mixABLabels_;
    BarLabels mixCDLabels_;
    BarLabels serialBarLabels_;
    std::array<controls::KnobWidget*, static_cast<std::size_t>(IrKnobId::count)> knobs_{};
    std::array<QLabel*, static_cast<std::size_t>(IrKnobId::count)> valueLabels_{};
    std::array<QWidget*, 3> memoryPanels_{};  // by irtools::IrMemoryPanel
    std::function<void()> afterFill_;
};

// Builds the IR block pages into the view; the view owns them.
IrBlockPages* installIrBlockPages(link::LinkState& state, EditorView& view);

}  // namespace irr::editor
