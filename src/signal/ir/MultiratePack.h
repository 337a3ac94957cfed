// An IR written once per common sample rate.
#pragma once

#include "signal/wav/WaveOut.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace irr::signal {

inline constexpr std::array<int, 6> kPackRates = {44100, 48000, 88200, 96000, 176400, 192000};

// The file of one rate: "<stem>_<rate label><extension>" beside `file`, for
// example Match.wav at 44100 Hz -> Match_44k1.wav.
std::filesystem::path packMemberPath(const std::filesystem::path& file, int rate);

// Writes the IR (at `irRate`, minimum phase) at every rate of kPackRates, each
// with the same magnitude response within the IR's band (the IR's own samples
// at its own rate, a minimum-phase IR rebuilt from that response at the others,
// silent above the IR's Nyquist) and the same length in time, as 32-bit float
// WAVs scaled by `gain`, all lowered together where one would peak above full
// scale. All files or none; player's files that a failed write could not put
// back are listed in `keptAside` (see writeWaves).
bool writeMultiratePack(const std::filesystem::path& file, std::span<const double> ir, double irRate,
                        double gain, std::vector<KeptAside>* keptAside = nullptr);

}  // namespace irr::signal
