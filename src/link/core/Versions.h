#pragma once
// The program's own version and the lowest firmware it accepts.

namespace irr::link {

inline constexpr const char* SWVersion = "1.50";
inline constexpr float MinFWVersion = 1.5f;

}  // namespace irr::link
