#pragma once
// The reverb page (tabReverb): on box, the list of the 24 reverb types, the
// TAILS popup and the DRY, WET and REVERB level knobs.

#include "link/core/LinkState.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;

namespace irr::controls {
class KnobWidget;
}

namespace irr::editor {

class ReverbPage : public QWidget {
    Q_OBJECT

public:
    // refreshPage is the view's RefreshPage.
    ReverbPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);

    // Filler: sets the controls from Preset under UIUpdating, shows this page
    // and shows the REVERB knob only for types that have a level. Reads the image only.
    void RefreshReverbPage();

public slots:
    void reverbKnobChange();  // dry, wet and reverb level
    void lbReverbChange();
    void reverbTailsChange();
    void cbReverbBypassChange();

private:
    void writeFlagged(const std::function<void(link::TPresetConfig&)>& edit);

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    QCheckBox* cbReverbBypass_ = nullptr;
    QListWidget* lbReverb_ = nullptr;
    QComboBox* tails_ = nullptr;  // PopupBox7
    controls::KnobWidget* dry_ = nullptr;     // Knob133
    controls::KnobWidget* wet_ = nullptr;     // Knob134
    controls::KnobWidget* level_ = nullptr;   // Knob39
    QWidget* levelLayout_ = nullptr;          // Layout218
};

}  // namespace irr::editor
