#pragma once
// Numbers that the player reads use "." as the decimal separator whatever the
// system's or the program's locale. Plain C++, so the pages' byte logic can
// format its texts without widgets.

#include <string>

namespace irr::controls {

// The shortest text of v with at most `significant` significant digits, like
// printf's %g, but never with a comma ("0.7", "-2.5", "12", "1e+06").
std::string pointNumberText(double v, int significant);

}  // namespace irr::controls
