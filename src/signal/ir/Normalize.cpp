#include "signal/ir/Normalize.h"

#include "signal/dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace irr::signal {

namespace {

// Sum of |X_k|^2 |Y_k|^2 over the full DFT of two real signals, from the
// non-negative half that a real FFT gives.
double fullSpectrumProduct(const ComplexBuffer& x, const ComplexBuffer& y, std::size_t n)
{
    const std::size_t bins = n / 2 + 1;
    double sum = 0.0;
    for (std::size_t k = 0; k < bins; ++k) {
        const double term = std::norm(x[k]) * std::norm(y[k]);
        // Bins 1 .. ceil(n/2) - 1 stand for themselves and their mirror image.
        const bool mirrored = k != 0 && !(n % 2 == 0 && k == n / 2);
        sum += mirrored ? 2.0 * term : term;
    }
    return sum;
}

}  // namespace

double noiseLevelThrough(std::span<const double> ir, std::span<const double> reference)
{
    const double silence = -std::numeric_limits<double>::infinity();
    std::size_t period = reference.size();
    while (period > 0 && reference[period - 1] == 0.0)
        --period;
    if (period < 2)
        return silence;
    for (std::size_t i = 0; i < period; ++i) {
        if (!std::isfinite(reference[i]))
            return silence;
    }

    const RealFft& fft = RealFft::ofSize(period);
    RealBuffer noise(period);
    std::copy_n(reference.begin(), period, noise.data());
    // A periodic input sees the IR folded onto one period.
    RealBuffer folded(period);
    for (std::size_t i = 0; i < ir.size(); ++i) {
        if (!std::isfinite(ir[i]))
            return silence;
        folded[i % period] += ir[i];
    }
    ComplexBuffer noiseSpectrum(fft.bins());
    ComplexBuffer irSpectrum(fft.bins());
    fft.forward(noise, noiseSpectrum);
    fft.forward(folded, irSpectrum);

    // Parseval: mean square of the circular convolution.
    const double n = static_cast<double>(period);
    const double meanSquare = fullSpectrumProduct(noiseSpectrum, irSpectrum, period) / (n * n);
    if (!(meanSquare > 0.0))
        return silence;
    return 10.0 * std::log10(meanSquare);
}

bool normalizeToNoiseLevel(std::span<double> ir, std::span<const double> reference, double levelDb)
{
    if (!std::isfinite(levelDb))
        return false;
    const double level = noiseLevelThrough(ir, reference);
    if (!std::isfinite(level))
        return false;
    const double gain = std::pow(10.0, (levelDb - level) / 20.0);
    if (!std::isfinite(gain))
        return false;
    for (double& v : ir)
        v *= gain;
    return true;
}

}  // namespace irr::signal
