#pragma once
// The general page (tabGeneral): input and output levels of the preset, left
// and right, with a link box that ties each right knob to its left partner.

#include "link/core/LinkState.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace irr::controls {
class TPanKnob;
}

namespace irr::editor {

class GeneralPage : public QWidget {
    Q_OBJECT

public:
    // refreshPage is the view's RefreshPage, called with 255 after each edit.
    GeneralPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);

    // Filler: sets the knobs and their labels from Preset under UIUpdating and
    // shows this page in its stack. Reads the image only.
    void RefreshGeneralPage();

public slots:
    void inputLeftChange();
    void outputLeftChange();
    void outputRightChange();
    void inputRightChange();
    void cbGeneralChange();
    void inputLeftReset();
    void outputLeftReset();
    void outputRightReset();
    void inputRightReset();

private:
    // Knob slots in the order of their bytes' names: input L, input R, output L, output R.
    enum Level { inL = 0, inR = 1, outL = 2, outR = 3 };

    void levelChanged(Level which);
    void writeLevelBytes();
    link::Byte levelByte(Level which);

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    std::array<controls::TPanKnob*, 4> knobs_{};
    std::array<QLabel*, 4> labels_{};
    QCheckBox* cbGeneral_ = nullptr;
};

}  // namespace irr::editor
