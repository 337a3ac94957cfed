/*
 * Translates between knob or popup values and the bytes of the preset's Delay block, which the
 * stereo and the four-tap page share. The apply functions store an edit and set Bypass to 0; those
 * for knobs also report whether the block was bypassed before. Knob values are clamped on their
 * way into a byte or table position, and popup items outside their list are ignored. The FromByte,
 * Item and timeKnobPosition functions lead back from the stored bytes to what the widgets show.
 */
#include "editor/effects/delay/DelayLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace irr::editor {

using link::Byte;

namespace {

// The table in six runs of even steps.
constexpr std::array<std::uint16_t, kDelayTimeCount> buildDelayTimes()
{
    struct Run {
        int from, to, step;
    };
    // The runs hold 10, 14, 51, 8, 14 and 13 entries, together the 110 of kDelayTimeCount. A
    // changed run shifts the positions after it, and with them the times at the knobs' tops.
    constexpr std::array<Run, 6> runs{{{2, 20, 2}, {25, 90, 5}, {100, 600, 10}, {625, 800, 25}, {850, 1500, 50},
                                       {1600, 2800, 100}}};
    std::array<std::uint16_t, kDelayTimeCount> out{};
    std::size_t i = 0;
    for (const Run& r : runs)
        for (int ms = r.from; ms <= r.to; ms += r.step)
            out[i++] = static_cast<std::uint16_t>(ms);
    return out;
}

// Trunc of a knob value into a byte. The knob ranges keep it inside 0..255;
// a value that is not finite stores 0 rather than an undefined conversion.
Byte truncToByte(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<Byte>(std::clamp(std::trunc(v), 0.0, 255.0));
}

Byte truncToByte(float v) { return truncToByte(static_cast<double>(v)); }

}  // namespace

const std::array<std::uint16_t, kDelayTimeCount> kDelayTimesMs = buildDelayTimes();
// Compile-time evaluation also checks the length: an entry too many is an out-of-range write and
// stops the build, one too few leaves 0 at position 109. Positions 92 and 107 are the tops of the
// time knobs; the first comes from 83 + (1300 - 850) / 50.
static_assert(buildDelayTimes()[92] == 1300 && buildDelayTimes()[107] == 2600 && buildDelayTimes()[109] == 2800);

const std::array<std::string_view, 3> kDelayModeNames{"NORMAL", "PING-PONG", "CROSS FBK"};
const std::array<std::string_view, 2> kDelayTailsNames{"OFF", "ON"};

int DelayTimeToIndex(std::uint16_t ms)
{
    const auto it = std::find(kDelayTimesMs.begin(), kDelayTimesMs.end(), ms);
    return it == kDelayTimesMs.end() ? 0 : static_cast<int>(it - kDelayTimesMs.begin());
}

// The strict comparison keeps the earlier entry on a tie: 95 ms lies 5 from both 90 and 100 and
// gives position 23, that of 90. With a top of 92, a time of 2000 ms gives 92.
int nearestDelayTimeIndex(std::uint16_t ms, int top)
{
    const int last = std::clamp(top, 0, kDelayTimeCount - 1);
    int best = 0;
    for (int i = 1; i <= last; ++i) {
        const auto distance = [ms](int at) { return std::abs(int(kDelayTimesMs[static_cast<std::size_t>(at)]) - int(ms)); };
        if (distance(i) < distance(best))
            best = i;
    }
    return best;
}

std::uint16_t delayTimeFromKnob(float value)
{
    const double v = static_cast<double>(value);
    const double index = std::isfinite(v) ? std::clamp(std::trunc(v), 0.0, double(kDelayTimeCount - 1)) : 0.0;
    return kDelayTimesMs[static_cast<std::size_t>(index)];
}

Byte delayRateToByte(float value)
{
    // A float may fall just short of its hundredth: 0.29F times 100 is about 28.9999992, which
    // truncation would store as 28 and rounding stores as 29.
    const double v = static_cast<double>(value) * 100.0;
    if (!std::isfinite(v))
        return 0;
    return static_cast<Byte>(std::clamp(std::nearbyint(v), 0.0, 255.0));  // halves to even
}

float delayRateFromByte(Byte b) { return static_cast<float>(b) / 100.0F; }

Byte duckAttToByte(float value) { return truncToByte(-static_cast<double>(value)); }
float duckAttFromByte(Byte b) { return -static_cast<float>(b); }

// The shift comes before the truncation, so -100 gives 0, 0 gives 100 and 100 gives 200, and a
// fraction goes down: -0.5 gives 99.
Byte tapPanToByte(float value) { return truncToByte(static_cast<double>(value) + 100.0); }
int tapPanFromByte(Byte b) { return static_cast<int>(b) - 100; }

std::string offOrNumber(Byte b) { return b == 0 ? std::string("OFF") : std::to_string(b); }

// A tap outside 0..3 reads the fourth tap here, whereas the setters below ignore it.
std::uint16_t tapTime(const link::TDelay& d, int tap)
{
    switch (tap) {
    case 0: return d.DelayL;
    case 1: return d.DelayR;
    case 2: return d.Delay3;
    default: return d.Delay4;
    }
}

Byte tapSync(const link::TDelay& d, int tap)
{
    switch (tap) {
    case 0: return d.SyncL;
    case 1: return d.SyncR;
    case 2: return d.Sync3;
    default: return d.Sync4;
    }
}

void setTapTime(link::TDelay& d, int tap, std::uint16_t ms)
{
    switch (tap) {
    case 0: d.DelayL = ms; break;
    case 1: d.DelayR = ms; break;
    case 2: d.Delay3 = ms; break;
    case 3: d.Delay4 = ms; break;
    default: break;
    }
}

void setTapSync(link::TDelay& d, int tap, Byte sync)
{
    switch (tap) {
    case 0: d.SyncL = sync; break;
    case 1: d.SyncR = sync; break;
    case 2: d.Sync3 = sync; break;
    case 3: d.Sync4 = sync; break;
    default: break;
    }
}

Byte delayFlagForSwitchOn(const link::TPresetConfig& preset) { return preset.Delay.Bypass != 0 ? 1 : 0; }

Byte applyStereoKnobs(link::TPresetConfig& preset, const DelayStereoKnobs& v)
{
    // Read before Bypass is cleared below, or the flag would be 0 whatever the state was.
    const Byte flag = delayFlagForSwitchOn(preset);
    auto& d = preset.Delay;
    d.Index = kDelayStereo;
    d.Bypass = 0;
    d.FBack = truncToByte(v.feedback);
    d.LP = truncToByte(v.hiCut);
    d.HP = truncToByte(v.lowCut);
    d.Dry = truncToByte(v.dry);
    d.Wet = truncToByte(v.wet);
    d.Rate = delayRateToByte(v.rate);
    d.Depth = truncToByte(v.depth);
    d.Ducking = truncToByte(v.ducking);
    d.Attack = truncToByte(v.attack);
    d.SwTime = truncToByte(v.switchTime);
    d.Release = truncToByte(v.release);
    d.DuckAtt = duckAttToByte(v.attenuation);
    return flag;
}

// The bytes are shared with the stereo page, which finds its ducking at 0 after this call. HP, the
// modulation bytes and the times keep their values.
Byte applyQuadKnobs(link::TPresetConfig& preset, const DelayQuadKnobs& v)
{
    const Byte flag = delayFlagForSwitchOn(preset);
    auto& d = preset.Delay;
    d.Index = kDelayFourTaps;
    d.Bypass = 0;
    d.FBack = truncToByte(v.feedback);
    d.LP = truncToByte(v.hiCut);
    d.Dry = truncToByte(v.dry);
    d.Wet = truncToByte(v.wet);
    d.Ducking = 0;  // the four taps have no ducking
    for (std::size_t t = 0; t < kDelayTapCount; ++t) {
        d.Level[t] = truncToByte(v.level[t]);
        d.Pan[t] = tapPanToByte(v.pan[t]);
    }
    return flag;
}

// Knob value 92 on tap 0 sets SyncL to 0 and DelayL to 1300. With a tap outside 0..3 both setters
// do nothing, but Index and Bypass still change.
Byte applyTimeKnob(link::TPresetConfig& preset, Byte index, int tap, float knobValue)
{
    const Byte flag = delayFlagForSwitchOn(preset);
    auto& d = preset.Delay;
    d.Index = index;
    d.Bypass = 0;
    setTapSync(d, tap, 0);  // a turned time knob is a manual time again
    setTapTime(d, tap, delayTimeFromKnob(knobValue));
    return flag;
}

std::optional<int> delayModeItem(Byte mode)
{
    if (mode < kDelayModeNames.size())
        return static_cast<int>(mode);
    return std::nullopt;
}

std::optional<int> delayTailsItem(Byte tails)
{
    if (tails < kDelayTailsNames.size())
        return static_cast<int>(tails);
    return std::nullopt;
}

void applyModeTails(link::TPresetConfig& preset, int modeItem, int tailsItem)
{
    auto& d = preset.Delay;
    // A popup showing no item (its byte was read outside the list) keeps the byte.
    if (modeItem >= 0 && modeItem < static_cast<int>(kDelayModeNames.size()))
        d.Mode = static_cast<Byte>(modeItem);
    if (tailsItem >= 0 && tailsItem < static_cast<int>(kDelayTailsNames.size()))
        d.Tails = static_cast<Byte>(tailsItem);
    d.Index = kDelayStereo;
    d.Bypass = 0;
}

void applyQuadTails(link::TPresetConfig& preset, int tailsItem)
{
    auto& d = preset.Delay;
    if (tailsItem >= 0 && tailsItem < static_cast<int>(kDelayTailsNames.size()))
        d.Tails = static_cast<Byte>(tailsItem);
    d.Index = kDelayFourTaps;
    d.Bypass = 0;
}

// A value outside 0..5 still switches the block on but leaves the LFO byte as it was.
void applyDelayLfo(link::TPresetConfig& preset, int value)
{
    preset.Delay.Bypass = 0;
    if (value >= 0 && value < kDelayLfoCount)
        preset.Delay.LFO = static_cast<Byte>(value);
}

// A manual time that the table does not hold also gives 0, the same position as 2 ms.
int timeKnobPosition(const link::TDelay& d, int tap)
{
    return tapSync(d, tap) == 0 ? DelayTimeToIndex(tapTime(d, tap)) : 0;
}

}  // namespace irr::editor
