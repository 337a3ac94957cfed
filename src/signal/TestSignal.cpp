/*
 * Computes an exponential sine sweep from a closed-form phase, shapes it with fades and stores it
 * as a wave file. All arguments are checked before any arithmetic, so the divisions and the
 * logarithm need no guards of their own, and a refusal reaches the file writer's caller as false.
 */
#include "signal/TestSignal.h"

#include "signal/wav/WaveOut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace irr::signal {

// The 0.45 factor keeps the end below Nyquist: 44,100 Hz gives 19,845 Hz, 48,000 Hz the full
// 20,000.
double sweepEndFrequency(double rate)
{
    return std::min(kSweepEndHz, 0.45 * rate);
}

std::optional<std::vector<double>> makeSweep(double gainDb, double lengthSeconds, double rate)
{
    const bool valid = std::isfinite(gainDb) && gainDb <= 0.0 && gainDb >= kMinSweepGainDb &&
                       std::isfinite(lengthSeconds) && lengthSeconds >= kMinSweepSeconds &&
                       lengthSeconds <= kMaxSweepSeconds && std::isfinite(rate) && rate >= kMinSweepRate &&
                       rate <= kMaxSweepRate && rate == std::floor(rate);
    if (!valid)
        return std::nullopt;

    const auto count = static_cast<std::size_t>(std::llround(lengthSeconds * rate));
    const double amplitude = std::pow(10.0, gainDb / 20.0);
    const double f1 = kSweepStartHz;
    const double f2 = sweepEndFrequency(rate);
    // Instantaneous frequency f1 * exp(t / L) reaches f2 at the end.
    const double duration = static_cast<double>(count) / rate;
    // For 10 s at 48 kHz this is 10 / ln(1000), about 1.448 s.
    const double l = duration / std::log(f2 / f1);
    // The shortest sweep, 0.5 s at 8 kHz, has 4,000 samples against fades of 400 and 80, so they
    // never overlap or reach zero length.
    const auto fadeIn = static_cast<std::size_t>(kSweepFadeInSeconds * rate);
    const auto fadeOut = static_cast<std::size_t>(kSweepFadeOutSeconds * rate);

    std::vector<double> sweep(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The integral of the instantaneous frequency; expm1 keeps its precision while t / l is
        // tiny.
        const double phase = 2.0 * std::numbers::pi * f1 * l * std::expm1(t / l);
        double gain = amplitude;
        if (i < fadeIn)
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fadeIn));
        const std::size_t fromEnd = count - 1 - i;
        if (fromEnd < fadeOut)
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEnd) /
                                         static_cast<double>(fadeOut));
        sweep[i] = gain * std::sin(phase);
    }
    return sweep;
}

bool writeSweep(const std::filesystem::path& file, double gainDb, double lengthSeconds, double rate)
{
    const auto sweep = makeSweep(gainDb, lengthSeconds, rate);
    if (!sweep)
        return false;
    // The cast loses nothing, since makeSweep accepts only whole rates.
    return writeWave({file, *sweep, static_cast<int>(rate), WaveEncoding::Pcm24});
}

}  // namespace irr::signal
