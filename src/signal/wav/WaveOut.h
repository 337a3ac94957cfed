// Writing WAV files atomically: the data goes to a temporary file beside the
// target, which replaces the target only once it is complete. A failed write
// leaves no file behind (and an existing target untouched).
#pragma once

#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace irr::signal {

enum class WaveEncoding {
    Float32,  // IEEE float, values kept as they are (beyond +-1 too)
    Pcm24,    // 24-bit PCM, values beyond +-1 clipped rather than wrapped
};

struct WaveToWrite {
    std::filesystem::path file;
    std::span<const double> samples;  // mono
    int rate = 48000;
    WaveEncoding encoding = WaveEncoding::Float32;
};

// Writes one mono WAV. False, with no file left, on any failure.
bool writeWave(const WaveToWrite& wave);

// A file of the player's that a failed write had moved aside and could not put
// back (the renames kept failing: a drive pulled, a folder gone read-only). It
// is whole, under a hidden name of ours beside its place.
struct KeptAside {
    std::filesystem::path target;  // where it stood
    std::filesystem::path keptAt;  // where it is now
};

// Writes several files as one: either all of them appear or none does (as far
// as the file system lets a set of renames be undone). Files that stood at the
// targets before are moved aside first and put back when a later file fails,
// so a failure never costs the player a file. Those that cannot be put back
// are listed in `keptAside` when given.
bool writeWaves(std::span<const WaveToWrite> waves, std::vector<KeptAside>* keptAside = nullptr);

// The same with the final renames made by `rename` (std::filesystem::rename's
// error-code form); lets a test fail them half-way.
using RenameFile = void (*)(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::error_code& error);
bool writeWaves(std::span<const WaveToWrite> waves, RenameFile rename, std::vector<KeptAside>* keptAside = nullptr);

}  // namespace irr::signal
