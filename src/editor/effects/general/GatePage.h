#pragma once
// The gate page (tabGate): on box, a left and a right column of threshold,
// hold, release and mix knobs, and a link box that copies one column to the other.

#include "link/core/LinkState.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;

namespace irr::controls {
class TKnob;
}

namespace irr::editor {

struct GateValues;

class GatePage : public QWidget {
    Q_OBJECT

public:
    // refreshPage is the view's RefreshPage.
    GatePage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);

    // Filler: sets the on box and the eight knobs from Preset under UIUpdating
    // and shows this page in its stack. Reads the image only.
    void RefreshGatePage();

public slots:
    void leftColumnChange();  // left column
    void rightColumnChange();  // right column
    void cbGateChange();

private:
    enum Column { left = 0, right = 1 };
    // Knob slots within a column, in block order.
    enum Row { threshold = 0, hold = 1, release = 2, mix = 3 };

    void columnChanged(Column moved);
    GateValues readKnobs() const;
    controls::TKnob* knob(Column c, Row r) const { return knobs_[static_cast<std::size_t>(c * 4 + r)]; }

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    std::array<controls::TKnob*, 8> knobs_{};
    QCheckBox* cbGate_ = nullptr;
    QCheckBox* cbGateLink_ = nullptr;
};

}  // namespace irr::editor
