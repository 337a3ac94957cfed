#pragma once
// The LFO choice tiles of the modulation and delay pages: a waveform sketch
// (sine in the first row, triangle in the second) over its phase in degrees,
// lit when it is the chosen LFO.

#include "controls/ClickableTile.h"

#include <functional>

class QLabel;

namespace irr::editor {

// Object names of one tile and of its parts, and the phase it shows.
struct LfoNames {
    const char* layout;
    const char* path;
    const char* label;
    const char* phase;
};

class LfoWaveIcon;

class LfoButton : public controls::ClickableTile {
public:
    LfoButton(const LfoNames& names, bool triangle, QSize size, std::function<void()> onClick, QWidget* parent);

    void setLit(bool lit);

private:
    LfoWaveIcon* icon_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace irr::editor
