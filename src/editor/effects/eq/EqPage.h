#pragma once
// The EQ page (tabEQ): ten band columns (0..4 left output, 5..9 right), each
// a gain slider over a click area with the band's gain, type, frequency and Q;
// a LEVEL slider and a DRY - WET knob per output, the link box that ties the
// outputs together, and the on box. A click on a band's area opens the band
// editor, which this page owns until the window takes it into its overlay panel.

#include "link/core/LinkState.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace irr::controls {
class KnobWidget;
}

namespace irr::editor {

class EqBandEditor;
class EqClickArea;
class EqIcon;
class EqTrackBar;

class EqPage : public QWidget {
    Q_OBJECT

public:
    // refreshPage is the view's RefreshPage.
    EqPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);
    // Takes the band editor along wherever the window put it: its handlers call into this page and the view.
    ~EqPage() override;

    // Filler: sets the controls from Preset under UIUpdating and shows this
    // page; the link box is left as the player set it. Reads the image only.
    void RefreshEQPage();

    EqBandEditor* bandEditor() const;

public slots:
    void band1GainChange();
    void band2GainChange();
    void band3GainChange();
    void band4GainChange();
    void band5GainChange();
    void band6GainChange();
    void band7GainChange();
    void band8GainChange();
    void band9GainChange();
    void band10GainChange();
    void leftLevelChange();  // left LEVEL slider and Knob108
    void rightLevelChange();  // right LEVEL slider and Knob109
    void cbEQChange();

private:
    struct Band {
        EqTrackBar* slider = nullptr;
        QLabel* gainText = nullptr;
        EqIcon* icon = nullptr;
        QLabel* typeText = nullptr;
        QLabel* freqText = nullptr;
        QLabel* qText = nullptr;
        EqClickArea* area = nullptr;
    };
    struct Output {
        EqTrackBar* slider = nullptr;
        QLabel* levelText = nullptr;
        controls::KnobWidget* knob = nullptr;
    };

    void buildBand(int band, int x);
    void buildOutput(int output, int x);
    void gainSliderChange(int band);
    void outputChange(int output);
    void writeGainTexts(const link::TEQ& eq);
    void writeLevelTexts(const link::TEQ& eq);
    void tickOnBox();
    bool linked() const;

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    std::array<Band, 10> bands_{};
    std::array<Output, 2> outputs_{};
    QCheckBox* cbEQ_ = nullptr;
    QCheckBox* cnEqLink_ = nullptr;
    QPointer<EqBandEditor> bandEditor_;
};

}  // namespace irr::editor
