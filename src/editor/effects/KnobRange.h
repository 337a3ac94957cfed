#pragma once
// A knob's range in its own units: every value a page can write through it.
// The pages set their knobs from these, and an imported preset is checked
// against the same ones.

namespace irr::editor {

struct KnobRange {
    float min;
    float max;
    constexpr bool contains(float v) const { return v >= min && v <= max; }
};

}  // namespace irr::editor
