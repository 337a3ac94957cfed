#pragma once
// Numbers that the player reads or types use "." as the decimal separator and
// no group separator, whatever the system's or the program's locale: a German
// desktop must not turn a typed 0.5 into 5 or show "-2,5 dB".

#include <string>

class QAbstractSpinBox;
class QLocale;

namespace irr::controls {

// The shortest text of v with at most `significant` significant digits, like
// printf's %g, but never with a comma ("0.7", "-2.5", "12", "1e+06").
std::string pointNumberText(double v, int significant);

// The locale of every number box: C with no group separators.
QLocale pointLocale();

// Makes a spin box show and parse its numbers with pointLocale().
void usePointNumbers(QAbstractSpinBox& box);

}  // namespace irr::controls
