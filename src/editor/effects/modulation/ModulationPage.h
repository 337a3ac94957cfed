#pragma once
// The modulation page (tabMod): chorus and tremolo in one block, each with its
// on/off box, PRESET and MODE popups, SYNC tile, knobs and six LFO buttons,
// and one on box for the whole block.

#include "editor/effects/modulation/ModulationLogic.h"
#include "link/core/LinkState.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace irr::controls {
class KnobWidget;
}

namespace irr::editor {

class LfoButton;

class ModulationPage : public QWidget {
    Q_OBJECT

public:
    // refreshPage is the view's RefreshPage.
    ModulationPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);

    // Filler: sets every control from Preset under UIUpdating. The view shows
    // the page before it calls this. Reads the image only.
    void RefreshModulationPage();

    // The rate knob of an effect (Knob6, Knob11): a sync choice of "MANUAL"
    // takes the rate it shows.
    controls::KnobWidget* rateKnob(ModEffect effect) const { return effect == ModEffect::chorus ? chRate_ : trRate_; }

public slots:
    void modulationKnobChange();  // depth, delay, feedback, low cut and level knobs of both effects
    void chorusRateChange();  // chorus rate
    void tremoloRateChange(); // tremolo rate
    void pbChModeChange();
    void pbTrModeChange();
    void cbModChange();
    void cbChorusChange();  // both effect boxes
    void chorusPresetChange();
    void tremoloPresetChange();
    void lfoButtonClicked(irr::editor::ModEffect effect, int value);

signals:
    // A SYNC tile was clicked (0 chorus, 1 tremolo): the tempo-sync overlay
    // opens its note list for that rate. Nothing is written here.
    void syncTileClicked(int target);

private:
    void buildEffect(ModEffect effect, int top);
    void knobEdited(const ModEffect* rateOf);
    ModKnobValues readKnobs() const;
    void setSyncLabels(const link::TMod& m);
    void colourLfoButtons(ModEffect effect, link::Byte lfo);
    void writeFlagged(const std::function<void(link::TPresetConfig&)>& edit);

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;

    QCheckBox* cbMod_ = nullptr;
    QCheckBox* cbChorus_ = nullptr;
    QCheckBox* cbTremolo_ = nullptr;
    QComboBox* pbChMode_ = nullptr;
    QComboBox* pbTrMode_ = nullptr;
    QComboBox* chorusPreset_ = nullptr;   // PopupBox3
    QComboBox* tremoloPreset_ = nullptr;  // PopupBox6
    QLabel* chorusSync_ = nullptr;        // Label52
    QLabel* tremoloSync_ = nullptr;       // Label51
    QLabel* feedbackLabel_ = nullptr;     // Label19

    controls::KnobWidget* chRate_ = nullptr;    // Knob6
    controls::KnobWidget* chDepth_ = nullptr;   // Knob7
    controls::KnobWidget* chDelay_ = nullptr;   // Knob8
    controls::KnobWidget* chFBack_ = nullptr;   // Knob9
    controls::KnobWidget* chLowCut_ = nullptr;  // Knob10
    controls::KnobWidget* chDry_ = nullptr;     // Knob127
    controls::KnobWidget* chWet_ = nullptr;     // Knob130
    controls::KnobWidget* trRate_ = nullptr;    // Knob11
    controls::KnobWidget* trDepth_ = nullptr;   // Knob12
    controls::KnobWidget* trDry_ = nullptr;     // Knob128
    controls::KnobWidget* trWet_ = nullptr;     // Knob129

    std::array<LfoButton*, kLfoButtonCount> chorusLfo_{};
    std::array<LfoButton*, kLfoButtonCount> tremoloLfo_{};
};

}  // namespace irr::editor
