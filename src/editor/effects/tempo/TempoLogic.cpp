/*
 * Turns a tempo in beats per minute into the modulation rates and delay times stored in a preset,
 * and turns taps into a tempo. applyTempo and toggleTempoLock change only the tempo fields, so the
 * caller must follow them with recomputeSynced, passing effectiveTempo, or the synced values stay
 * at the old tempo. applySyncChoice instead updates one target's sync byte and value together.
 * TapTempo stands apart: it returns a tempo and leaves storing it to the caller.
 */
#include "editor/effects/tempo/TempoLogic.h"

#include "editor/effects/delay/DelayLogic.h"
#include "editor/effects/modulation/ModulationLogic.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace irr::editor {

using link::Byte;

// Within each row the triplet is 1.5 times the plain note and the dotted note 2/3 of it: 3, 2 and
// 4/3 for 1:8. The order is the meaning of the stored sync byte, so entries can't be moved.
const std::array<float, kSyncCount> kSyncFactors{
    1.0F,                                  // MANUAL (never in a formula)
    24.0F, 16.0F, 32.0F / 3.0F,            // 1:64 TRI, 1:64, 1:64 dot
    12.0F, 8.0F, 16.0F / 3.0F,             // 1:32
    6.0F, 4.0F, 8.0F / 3.0F,               // 1:16
    3.0F, 2.0F, 4.0F / 3.0F,               // 1:8
    1.5F, 1.0F, 2.0F / 3.0F,               // 1:4
    0.75F, 0.5F, 1.0F / 3.0F,              // 1:2
    0.375F, 0.25F, 1.0F / 6.0F,            // 1
};

namespace {

// The index is unchecked, so callers test isNoteDivision first.
double factor(Byte k) { return static_cast<double>(kSyncFactors[k]); }

// Clamps before the cast, because converting an out-of-range double to a 16-bit integer is
// undefined.
std::uint16_t toWord(double v) { return static_cast<std::uint16_t>(std::clamp(v, 0.0, 65535.0)); }

}  // namespace

bool isNoteDivision(Byte sync) { return sync >= 1 && sync < kSyncCount; }

std::uint16_t effectiveTempo(const link::TPresetConfig& preset, const link::TGlobalConfig& settings)
{
    return preset.General.UseGlobalBPM != 0 ? static_cast<std::uint16_t>(settings.BPM)
                                            : static_cast<std::uint16_t>(preset.General.BPM);
}

std::uint16_t syncedRate(Byte k, std::uint16_t bpm)
{
    if (!isNoteDivision(k))
        return 0;
    // At 120 with k = 14 (1:4) this is 120 x 100 x 1 / 60 = 200, or 2.00 Hz.
    const double hundredths = ((static_cast<double>(bpm) * 100.0) * factor(k)) / 60.0;
    return toWord(std::nearbyint(hundredths));  // halves to even
}

std::uint16_t syncedDelay(Byte k, std::uint16_t bpm, std::uint16_t cap)
{
    if (!isNoteDivision(k) || bpm == 0)
        return cap;
    // At 120 with k = 11 (1:8) this is 60000 / 240 = 250 ms. At 40 with k = 14 it is 1500, which
    // the stereo cap cuts to 1300.
    const double ms = std::trunc(60000.0 / (static_cast<double>(bpm) * factor(k)));
    return ms > cap ? cap : toWord(ms);
}

Recomputed recomputeSynced(link::TPresetConfig& preset, std::uint16_t bpm)
{
    auto& m = preset.Modu;
    if (isNoteDivision(m.ChSync))
        m.ChRate = syncedRate(m.ChSync, bpm);
    if (isNoteDivision(m.TrSync))
        m.TrRate = syncedRate(m.TrSync, bpm);

    auto& d = preset.Delay;
    int taps = 0;
    std::uint16_t cap = 0;
    if (d.Index == 1)
        taps = 2, cap = kStereoDelayCap;
    else if (d.Index == 2)
        taps = kDelayTapCount, cap = kQuadDelayCap;
    for (int t = 0; t < taps; ++t)
        if (isNoteDivision(tapSync(d, t)))
            setTapTime(d, t, syncedDelay(tapSync(d, t), bpm, cap));
    return Recomputed{.delay = taps != 0};
}

std::uint16_t applyTempo(link::TPresetConfig& preset, link::TGlobalConfig& settings, double boxValue)
{
    // The finite test comes first because clamp would let a NaN through to the cast; such input
    // becomes 0.
    const double clamped = std::isfinite(boxValue) ? std::clamp(std::trunc(boxValue), 0.0, 65535.0) : 0.0;
    const auto t = static_cast<std::uint16_t>(clamped);
    if (preset.General.UseGlobalBPM != 0)
        settings.BPM = t;
    else
        preset.General.BPM = t;
    return t;
}

void toggleTempoLock(link::TPresetConfig& preset)
{
    preset.General.UseGlobalBPM = preset.General.UseGlobalBPM == 0 ? 1 : 0;
}

bool isValidTarget(int target) { return target >= 0 && target < kSyncTargetCount; }

int syncTargetPage(int target) { return target <= syncTremolo ? 5 : 6; }

Byte syncOfTarget(const link::TPresetConfig& preset, int target)
{
    // The stereo channels and the first two quad taps share SyncL and SyncR, so a choice made for
    // one shows up in the other.
    switch (target) {
    case syncChorus: return preset.Modu.ChSync;
    case syncTremolo: return preset.Modu.TrSync;
    case syncStereoL: case syncTap1: return preset.Delay.SyncL;
    case syncStereoR: case syncTap2: return preset.Delay.SyncR;
    case syncTap3: return preset.Delay.Sync3;
    case syncTap4: return preset.Delay.Sync4;
    default: return 0;
    }
}

std::optional<Byte> applySyncChoice(link::TPresetConfig& preset, const link::TGlobalConfig& settings, int target,
                                    int k, float manualValue)
{
    // Rejected before anything is written, which also covers the row -1 of a list without a
    // selection.
    if (!isValidTarget(target) || k < 0 || k >= kSyncCount)
        return std::nullopt;
    const auto sync = static_cast<Byte>(k);
    const std::uint16_t bpm = effectiveTempo(preset, settings);
    if (target <= syncTremolo) {
        auto& m = preset.Modu;
        // Read before Bypass is cleared, since the flag reports the earlier state.
        const Byte flag = m.Bypass != 0 ? 1 : 0;
        m.Bypass = 0;
        const std::uint16_t rate = sync == 0 ? rateToWord(manualValue) : syncedRate(sync, bpm);
        if (target == syncChorus)
            m.ChSync = sync, m.ChRate = rate;
        else
            m.TrSync = sync, m.TrRate = rate;
        return flag;
    }
    auto& d = preset.Delay;
    const Byte flag = d.Bypass != 0 ? 1 : 0;
    d.Bypass = 0;
    // Both delay layouts reduce to a tap index from 0: syncStereoR gives 1, syncTap3 gives 2.
    const int tap = target <= syncStereoR ? target - syncStereoL : target - syncTap1;
    const std::uint16_t cap = target <= syncStereoR ? kStereoDelayCap : kQuadDelayCap;
    std::uint16_t time = 0;
    if (sync != 0) {
        time = syncedDelay(sync, bpm, cap);
    } else if (tapSync(d, tap) != 0) {
        // A synced channel's knob is parked at the table's start: going manual
        // keeps the time the player hears instead of dropping to 2 ms.
        const int top = target <= syncStereoR ? kStereoTimeTop : kQuadTimeTop;
        time = kDelayTimesMs[static_cast<std::size_t>(nearestDelayTimeIndex(tapTime(d, tap), top))];
    } else {
        time = delayTimeFromKnob(manualValue);
    }
    // Stored last, because the branches above still need the tap's old sync byte and time.
    setTapSync(d, tap, sync);
    setTapTime(d, tap, time);
    return flag;
}

// ---- tap tempo ------------------------------------------------------------------

TapTempo::TapTempo(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(steadyTickMs))
{
}

// Tile and box taps share last_, so a tap on one measures from the last tap on either.
std::uint32_t TapTempo::interval()
{
    const std::uint32_t now = clock_();
    const std::uint32_t d = now - last_;  // wraps like the tick count
    last_ = now;  // also when the tap is then ignored
    return d;
}

std::optional<int> TapTempo::tileTap()
{
    const std::uint32_t d = interval();
    if (d < 100)  // includes 0
        return std::nullopt;
    // Integer division: 517 ms gives 116, and anything above 60000 ms gives 0, which is dropped
    // below.
    const auto bpm = static_cast<int>(60000U / d);
    if (bpm == 0)
        return std::nullopt;
    return bpm;
}

std::optional<double> TapTempo::boxTap()
{
    const std::uint32_t d = interval();
    if (d == 0)
        return std::nullopt;
    // 61 ms gives about 983.6 and passes; 60 ms gives 1000 and is refused.
    const double bpm = 60000.0 / static_cast<double>(d);
    // The box holds 1..999; a tempo outside that would be clamped into a tempo nobody tapped.
    if (bpm < kTempoMin || bpm >= kTempoMax + 1)
        return std::nullopt;
    return bpm;
}

std::uint32_t steadyTickMs()
{
    // A steady clock never jumps when the system time is adjusted, so intervals stay true.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

}  // namespace irr::editor
