/*
 * Gives the editor one flat set of functions over the modules that do the signal work, adding
 * little logic of its own. The IR functions work on buffers the caller owns and passes from one
 * step to the next. The tone-matching functions instead share one ToneMatcher, so spectra loaded
 * by one call are what later calls measure, match, convolve and save. Load both spectra first,
 * then match or convolve, then save the result.
 */
#include "signal/SignalLibrary.h"

#include "signal/ir/MinimumPhase.h"
#include "signal/ir/Normalize.h"
#include "signal/dsp/Resample.h"
#include "signal/TestSignal.h"
#include "signal/wav/WaveIn.h"
#include "signal/wav/WaveOut.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace irr::signal {

namespace {

// `better` must be a strict comparison, so the first of equal values stays. `found` lets the first
// number replace the initial 0.0 unconditionally: the maximum of {-7, -3} is -3, not 0.
template <typename Better>
double extreme(std::span<const double> values, int count, Better better)
{
    // The sign is tested before the cast, since a negative count would turn into a huge unsigned
    // one and select the whole span.
    const std::size_t n = count <= 0 ? 0 : std::min(values.size(), static_cast<std::size_t>(count));
    bool found = false;
    double best = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = values[i];
        // Every comparison with NaN is false, so a leading NaN taken as `best` could never be
        // displaced.
        if (std::isnan(v))
            continue;
        if (!found || better(v, best)) {
            best = v;
            found = true;
        }
    }
    return best;
}

}  // namespace

ToneMatcher& sharedToneMatcher()
{
    // Built on the first call; the language makes that initialisation happen once even when two
    // threads arrive together.
    static ToneMatcher matcher;
    return matcher;
}

bool xGetSamplesFromWaveMono(const std::filesystem::path& file, std::span<double> samples, int rate,
                             MixLevels* levels)
{
    // Cleared before the file is opened, so a failed open leaves silence and not the buffer's
    // earlier contents.
    std::fill(samples.begin(), samples.end(), 0.0);
    auto reader = WaveReader::open(file);
    if (!reader)
        return false;
    return readMonoAt(*reader, samples, rate, levels);
}

// Everything is written to local buffers and discarded, so the return values of the steps can be
// ignored.
void xPrepareIrUpload(std::span<const double> reference)
{
    std::vector<double> ir(kRawBufferLength, 0.0);
    const std::vector<double> click = {1.0, -0.5, 0.25};
    // The source rate has to differ from kNormalizeRate, or there would be no rate conversion to
    // warm up. Three samples with room for twice as many ask for 6.
    const std::vector<double> resampled = resampleTo(click, 44100.0, kNormalizeRate, click.size() * 2);
    std::copy(resampled.begin(), resampled.end(), ir.begin());
    // A view into `ir`, so the steps below change it in place, while the tail past kIrSampleCount
    // stays zero for xRawToSlotFloat.
    const std::span<double> samples(ir.data(), kIrSampleCount);
    prepareMinimumPhase(kIrSampleCount);
    xMPT(samples);
    xNormalize(samples, reference, kUploadLevelDb);
    std::vector<double> slotValues(kSlotValueCapacity, 0.0);
    std::vector<std::uint8_t> image(kSlotAudioBytes, 0);
    xRawToSlotFloat(ir, slotValues);
    xSlotFloatToSlotBin(std::span<const double>(slotValues).first(kSlotSampleCount), image);
}

void xMPT(std::span<double> samples)
{
    makeMinimumPhase(samples);
}

bool xNormalize(std::span<double> samples, std::span<const double> reference, double levelDb)
{
    return normalizeToNoiseLevel(samples, reference, levelDb);
}

std::size_t xRawToSlotFloat(std::span<const double> raw, std::span<double> slotValues)
{
    return rawToSlotValues(raw, slotValues);
}

std::size_t xSlotFloatToSlotBin(std::span<const double> slotValues, std::span<std::uint8_t> image)
{
    return slotValuesToImage(slotValues, image);
}

// First half of the way back from a slot image; its output is the input of xSlotFloatToRaw.
std::size_t xSlotBinToSlotFloat(std::span<const std::uint8_t> image, std::span<double> slotValues)
{
    return imageToSlotValues(image, slotValues);
}

std::size_t xSlotFloatToRaw(std::span<const double> slotValues, std::span<double> raw)
{
    return slotValuesToRaw(slotValues, raw);
}

bool xSaveWave32bit(const std::filesystem::path& file, std::span<const double> samples, int rate)
{
    return writeWave({file, samples, rate, WaveEncoding::Float32});
}

void xInitMatcher()
{
    sharedToneMatcher().reset();
}

int xLoadWave2Spectrum(const std::filesystem::path& file, int spectrum, int blockSizeItem, std::stop_token stop)
{
    return sharedToneMatcher().load(file, spectrum, blockSizeItem, stop);
}

int xGetSpectrumsLength(int spectrum)
{
    return sharedToneMatcher().length(spectrum);
}

void xSetSpectrumsLength(int spectrum, int length)
{
    sharedToneMatcher().setLength(spectrum, length);
}

int xGetSpectrumAmplFreq(int spectrum, std::span<double> levels, std::span<double> frequencies, int channel,
                         double rangeDb)
{
    return sharedToneMatcher().levelsAndFrequencies(spectrum, levels, frequencies, channel, rangeDb);
}

double xVectorMin(std::span<const double> values, int count)
{
    // With {3, NaN, -2} a count of 2 gives 3, and a count of 3 gives -2.
    return extreme(values, count, [](double a, double b) { return a < b; });
}

double xVectorMax(std::span<const double> values, int count)
{
    return extreme(values, count, [](double a, double b) { return a > b; });
}

bool xMatching(int direction)
{
    return sharedToneMatcher().match(direction);
}

bool xConvolve(int direction)
{
    return sharedToneMatcher().convolve(direction);
}

bool xSaveMatchingWave(const std::filesystem::path& file, int length, int bits, bool normaliseTo0dB)
{
    return sharedToneMatcher().saveResult(file, length, bits, normaliseTo0dB);
}

bool xSaveMatchingWavePack(const std::filesystem::path& file, std::vector<KeptAside>* keptAside)
{
    return sharedToneMatcher().saveResultPack(file, keptAside);
}

// Independent of the shared matcher, so it needs no loaded spectra and leaves them alone.
bool xTestSignalWave(const std::filesystem::path& file, double gainDb, double lengthSeconds, double rate)
{
    return writeSweep(file, gainDb, lengthSeconds, rate);
}

}  // namespace irr::signal
