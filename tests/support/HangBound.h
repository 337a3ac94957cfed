#pragma once
// How long a test waits for a condition before it counts as hung. It is no
// timing expectation: far above what any machine, sanitizer build or load
// needs, and below the time-outs a test sets long on purpose, so that a wait
// ended within it was ended by a stop or an answer, not by its time-out.

#include <chrono>

namespace irr::sim {

inline constexpr std::chrono::seconds kHangBound{30};

}  // namespace irr::sim
