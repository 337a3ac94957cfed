#pragma once
// Number boxes show and read "." as the decimal separator and no group
// separator, whatever the system's or the program's locale: a German desktop
// must not turn a typed 0.5 into 5 or show "-2,5 dB".

#include "controls/PointNumberText.h"

class QAbstractSpinBox;
class QLocale;

namespace irr::controls {

// The locale of every number box: C with no group separators.
QLocale pointLocale();

// Makes a spin box show and parse its numbers with pointLocale().
void usePointNumbers(QAbstractSpinBox& box);

}  // namespace irr::controls
