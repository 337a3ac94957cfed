#pragma once
// The compressor page (tabDynamic): on box, a left and a right row of
// threshold, attack, release, ratio, decay, mode, output and mix, and a link
// box with which a moved row overwrites the other.

#include "editor/effects/dynamics/DynamicsLogic.h"
#include "link/core/LinkState.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace irr::controls {
class KnobWidget;
}

namespace irr::editor {

class DynamicsPage : public QWidget {
    Q_OBJECT

public:
    // refreshPage is the view's RefreshPage.
    DynamicsPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent = nullptr);

    // Filler: sets the on box and both rows from Preset under UIUpdating and
    // shows this page in its stack. Reads the image only.
    void RefreshDynamicsPage();

public slots:
    void leftRowChange();  // left row
    void rightRowChange();  // right row
    void cbCompChange();

private:
    // The controls of one row; the mode box is the only one that is not a knob.
    struct Row {
        controls::KnobWidget* threshold = nullptr;
        controls::KnobWidget* attack = nullptr;
        controls::KnobWidget* release = nullptr;
        controls::KnobWidget* ratio = nullptr;
        controls::KnobWidget* decay = nullptr;
        QCheckBox* mode = nullptr;
        controls::KnobWidget* output = nullptr;
        controls::KnobWidget* mix = nullptr;
        QLabel* releaseLabel = nullptr;
        QLabel* outputLabel = nullptr;
    };

    void buildRow(DynSide side, int top);
    void rowChanged(DynSide moved);
    Row& row(DynSide side) { return rows_[side == DynSide::left ? 0 : 1]; }
    DynColumnValues readRow(DynSide side);
    // Sets a row's controls from its bytes (no labels).
    void fillRow(DynSide side, const DynColumnBytes& bytes);
    void setLabels(DynSide side, const DynColumnBytes& bytes);

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    std::array<Row, 2> rows_{};
    QCheckBox* cbComp_ = nullptr;
    QCheckBox* cbCompLink_ = nullptr;
};

}  // namespace irr::editor
