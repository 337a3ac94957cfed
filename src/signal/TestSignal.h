// The test signal: an exponential (logarithmic) sine sweep.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace irr::signal {

inline constexpr double kSweepStartHz = 20.0;
inline constexpr double kSweepEndHz = 20000.0;      // or 0.45 x rate when lower
inline constexpr double kSweepFadeInSeconds = 0.05;  // one period of the start
inline constexpr double kSweepFadeOutSeconds = 0.01;
inline constexpr double kMinSweepGainDb = -96.0;
inline constexpr double kMaxSweepSeconds = 600.0;
inline constexpr double kMinSweepSeconds = 0.5;
inline constexpr double kMinSweepRate = 8000.0;
inline constexpr double kMaxSweepRate = 384000.0;

// The sweep's end frequency at a rate.
double sweepEndFrequency(double rate);

// The sweep from 20 Hz to sweepEndFrequency(rate), peak amplitude 10^(gain/20),
// round(length x rate) samples, with raised-cosine fades at both ends. Nothing
// for a gain above 0 dB or below -96 dB, a length outside 0.5..600 s, a rate
// outside 8..384 kHz or not a whole number, or anything not finite.
std::optional<std::vector<double>> makeSweep(double gainDb, double lengthSeconds, double rate);

// Writes the sweep as a mono 24-bit WAV, atomically. False (no file) for bad
// arguments or a failed write.
bool writeSweep(const std::filesystem::path& file, double gainDb, double lengthSeconds, double rate);

}  // namespace irr::signal
