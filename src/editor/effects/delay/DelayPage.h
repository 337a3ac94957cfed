#pragma once
// The two delay pages: tabDelay (the stereo delay: two times, feedback and
// cuts, mode and tails, modulation with its LFO buttons, ducking) and
// tabDelayQuad (four taps with time, level and pan each). Both edit the Delay
// block; its Index says which one the unit runs, and a tile on each page
// switches to the other.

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

class DelayStereoPage : public QWidget {
    Q_OBJECT

public:
    // refreshPage is the view's RefreshPage.
    DelayStereoPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);

    // Filler: sets every control from Preset under UIUpdating and shows this
    // page. Reads the image only.
    void RefreshDelayStereoPage();

    // The time knob of channel 0 (left, Knob13) or 1 (right, Knob16): a sync
    // choice of "MANUAL" takes the time it shows.
    controls::KnobWidget* timeKnob(int channel) const { return channel == 0 ? delayL_ : delayR_; }

public slots:
    void stereoKnobChange();  // every knob but the two times
    void leftTimeChange();   // DELAY L
    void rightTimeChange();   // DELAY R
    void modeOrTailsChange();  // MODE and TAILS
    void stereoBypassChange();
    void lfoButtonClicked(int value);
    void switchToQuadClick();  // to four taps

signals:
    // A SYNC tile was clicked (2 beside DELAY L, 3 beside DELAY R). Nothing is written here.
    void syncTileClicked(int target);

private:
    void timeEdited(int channel);
    void setSyncLabels(const link::TDelay& d);

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    QCheckBox* onBox_ = nullptr;     // cbDelay1Bypass
    QComboBox* mode_ = nullptr;      // PopupBox4
    QComboBox* tails_ = nullptr;     // PopupBox5
    QLabel* syncL_ = nullptr;        // Label76
    QLabel* syncR_ = nullptr;        // Label49
    QLabel* timeLabelL_ = nullptr;   // Label130
    QLabel* timeLabelR_ = nullptr;   // Label131
    QLabel* depthLabel_ = nullptr;   // Label72
    QLabel* duckLabel_ = nullptr;    // Label29
    controls::KnobWidget* delayL_ = nullptr;    // Knob13
    controls::KnobWidget* delayR_ = nullptr;    // Knob16
    controls::KnobWidget* feedback_ = nullptr;  // Knob26
    controls::KnobWidget* hiCut_ = nullptr;     // Knob14
    controls::KnobWidget* lowCut_ = nullptr;    // Knob15
    controls::KnobWidget* dry_ = nullptr;       // Knob118
    controls::KnobWidget* wet_ = nullptr;       // Knob119
    controls::KnobWidget* rate_ = nullptr;      // Knob89
    controls::KnobWidget* depth_ = nullptr;     // Knob18
    controls::KnobWidget* ducking_ = nullptr;   // Knob19
    controls::KnobWidget* attack_ = nullptr;    // Knob20
    controls::KnobWidget* swTime_ = nullptr;    // Knob21
    controls::KnobWidget* release_ = nullptr;   // Knob22
    controls::KnobWidget* duckAtt_ = nullptr;   // Knob40
    std::array<LfoButton*, 6> lfo_{};
};

class DelayQuadPage : public QWidget {
    Q_OBJECT

public:
    DelayQuadPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);

    // Filler: sets every control from Preset under UIUpdating and shows this page.
    void RefreshDelayQuadPage();

    // The time knob of tap 0..3 (Knob25, Knob28, Knob29, Knob32).
    controls::KnobWidget* timeKnob(int tap) const;

public slots:
    void quadKnobChange();  // feedback, hi cut, dry, wet, levels and pans
    void tap1TimeChange();  // tap 1 time
    void tap2TimeChange();
    void tap3TimeChange();
    void tap4TimeChange();
    void quadTailsChange();
    void quadBypassChange();
    void switchToStereoClick();  // to stereo

signals:
    // A SYNC tile was clicked (4..7 for taps 1..4). Nothing is written here.
    void syncTileClicked(int target);

private:
    void timeEdited(int tap);
    void setSyncLabels(const link::TDelay& d);

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    QCheckBox* onBox_ = nullptr;  // cbDelay2Bypass
    QComboBox* tails_ = nullptr;  // PopupBox1
    controls::KnobWidget* feedback_ = nullptr;  // Knob17
    controls::KnobWidget* hiCut_ = nullptr;     // Knob30
    controls::KnobWidget* dry_ = nullptr;       // Knob23
    controls::KnobWidget* wet_ = nullptr;       // Knob24
    std::array<controls::KnobWidget*, 4> time_{};
    std::array<controls::KnobWidget*, 4> level_{};
    std::array<controls::KnobWidget*, 4> pan_{};
    std::array<QLabel*, 4> timeLabel_{};  // Label104, Label129, Label115, Label125
    std::array<QLabel*, 4> panLabel_{};   // Label96..Label99
    std::array<QLabel*, 4> syncLabel_{};  // Label107, Label110, Label118, Label121
};

// Page 6's filler: the stereo page for Index 1, the four taps for Index 2;
// any other Index fills nothing and leaves tabFX as it is.
void RefreshDelayPage(link::LinkState& state, DelayStereoPage& stereo, DelayQuadPage& quad);

}  // namespace irr::editor
