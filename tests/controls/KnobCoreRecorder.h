/*
 * Test helpers that count a knob core's callbacks and set its grid; the callbacks capture this, so
 * the recorder must not move while the core runs.
 */
#pragma once

#include "controls/KnobCore.h"

namespace irr::controls::testing {

// Counts what a knob core announces.
struct KnobCoreRecorder {
    int changes = 0;
    int repaints = 0;

    explicit KnobCoreRecorder(KnobCore& core)
    {
        core.onChange = [this] { ++changes; };
        core.onRepaint = [this] { ++repaints; };
    }
};

inline void setGrid(KnobCore& core, float kMin, float kMax, float kStep)
{
    core.setKMax(kMax);
    core.setKMin(kMin);
    core.setKStep(kStep);
}

}  // namespace irr::controls::testing
