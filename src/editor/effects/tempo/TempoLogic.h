#pragma once
// Tempo and tempo sync as plain functions: the note divisions, the synced
// rates and delay times, the recomputation after a tempo change, the sync
// choice of one target and the tap tempo. Nothing here knows a widget.

#include "link/core/GlobalConfig.h"
#include "link/core/PresetConfig.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace irr::editor {

inline constexpr int kSyncCount = 22;  // item 0 is "MANUAL"
inline constexpr int kTempoMin = 1;
inline constexpr int kTempoMax = 999;

// Notes of each division per beat, indexed by the sync byte (the names are
// kSyncNames). The fractions are the nearest single-precision values.
extern const std::array<float, kSyncCount> kSyncFactors;

// Whether a sync byte names a note division (1..21).
bool isNoteDivision(link::Byte sync);

// The tempo in force: the global one when the preset follows it, else the preset's own.
std::uint16_t effectiveTempo(const link::TPresetConfig& preset, const link::TGlobalConfig& settings);

// Synced rate in hundredths of a Hz for division k (1..21) at tempo bpm:
// Round(bpm x 100 x factor / 60), halves to even; held to 16 bits.
std::uint16_t syncedRate(link::Byte k, std::uint16_t bpm);
// Synced delay time in ms: Trunc(60000 / (bpm x factor)), above cap the cap.
// A tempo of 0 (only the unit can deliver it) gives the cap: the longest time.
std::uint16_t syncedDelay(link::Byte k, std::uint16_t bpm, std::uint16_t cap);

inline constexpr std::uint16_t kStereoDelayCap = 1300;
inline constexpr std::uint16_t kQuadDelayCap = 2600;

// The values a tempo change follows. Manual values (sync 0) and sync bytes
// outside the list keep what is stored: they do not depend on the tempo.
// Returns which of the two blocks were looked at (the delay one only for
// Index 1 or 2).
struct Recomputed {
    bool delay = false;
};
Recomputed recomputeSynced(link::TPresetConfig& preset, std::uint16_t bpm);

// The tempo box: the truncated value into the tempo in force. Returns the
// tempo written.
std::uint16_t applyTempo(link::TPresetConfig& preset, link::TGlobalConfig& settings, double boxValue);
// The lock box: UseGlobalBPM toggled (the box's state is not read).
void toggleTempoLock(link::TPresetConfig& preset);

// The eight targets of the sync list (the overlay's Tag).
enum SyncTarget : int {
    syncChorus = 0,
    syncTremolo = 1,
    syncStereoL = 2,
    syncStereoR = 3,
    syncTap1 = 4,
    syncTap2 = 5,
    syncTap3 = 6,
    syncTap4 = 7,
};
inline constexpr int kSyncTargetCount = 8;

bool isValidTarget(int target);
// The page RefreshPage refills after a choice for the target (5 or 6).
int syncTargetPage(int target);
// The target's current sync byte.
link::Byte syncOfTarget(const link::TPresetConfig& preset, int target);

// A pick of item k in the sync list for a target. manualValue is the shown
// value of the target's knob (rate in Hz, or the time knob's position), used
// for k = 0 on a manual target; a synced delay time made manual keeps its
// time, to the nearest table entry. The block is switched on; returns the frame flag (1 when the
// block was bypassed). An item outside the list, or a target outside 0..7,
// writes nothing and returns nothing.
std::optional<link::Byte> applySyncChoice(link::TPresetConfig& preset, const link::TGlobalConfig& settings,
                                          int target, int k, float manualValue);

// Tap tempo over a millisecond tick count that wraps at 32 bits. The clock
// is injected, so the timing is testable without waiting.
class TapTempo {
public:
    using Clock = std::function<std::uint32_t()>;
    explicit TapTempo(Clock clock);

    // The tap tile: the tempo of the interval since the last tap, or nothing
    // for an interval of 0, under 100 ms or over 60 s.
    std::optional<int> tileTap();
    // The tempo box's tap: 60000 / interval, not truncated; nothing for an
    // interval of 0 or one whose tempo lies outside what the box holds.
    std::optional<double> boxTap();

    std::uint32_t lastTick() const { return last_; }

private:
    std::uint32_t interval();

    Clock clock_;
    std::uint32_t last_ = 0;  // 0 at start: the first tap measures from the clock's origin
};

// Milliseconds of a steady clock, wrapping at 32 bits.
std::uint32_t steadyTickMs();

}  // namespace irr::editor
