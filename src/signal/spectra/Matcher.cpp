/*
 * Holds two loaded spectra and a result made from them, and writes that result to disk. Loading
 * analyses a WAV and passes it to store; match and convolve take both spectra, design an IR and
 * hand it to makeResult. The saving methods start from that IR, not from the result's spectrum.
 * Stored objects are immutable and shared: the mutex guards just the pointers, so a reader copies
 * one under the lock and goes on using it after a replacement.
 */
#include "signal/spectra/Matcher.h"

#include "signal/ir/MultiratePack.h"
#include "signal/spectra/Convolve.h"
#include "signal/spectra/IrDesign.h"
#include "signal/spectra/Matching.h"
#include "signal/wav/WaveIn.h"
#include "signal/wav/WaveOut.h"

#include <algorithm>
#include <cmath>

namespace irr::signal {

namespace {

constexpr int kMaxSavedLength = 65536;

// Returns 0 for empty or silent input, which callers must test before dividing by it.
double peakOf(std::span<const double> samples)
{
    double peak = 0.0;
    for (double v : samples)
        peak = std::max(peak, std::abs(v));
    return peak;
}

}  // namespace

// Gives the address of a guarded member, so the caller must hold mutex_ for as long as it uses the
// pointer. Indices other than 0, 1 and 4 give null.
ToneMatcher::SpectrumPtr* ToneMatcher::slot(int index)
{
    switch (index) {
    case kSpectrumI:
        return &first_;
    case kSpectrumII:
        return &second_;
    case kSpectrumResult:
        return &result_;
    default:
        return nullptr;
    }
}

// Takes the lock itself, and std::mutex is not recursive, so it must not be called with mutex_
// held; the same goes for ir(). The const_cast just reaches the non-const slot(), and nothing is
// modified through it.
ToneMatcher::SpectrumPtr ToneMatcher::spectrum(int index) const
{
    std::lock_guard lock(mutex_);
    auto* s = const_cast<ToneMatcher*>(this)->slot(index);
    return s != nullptr ? *s : nullptr;
}

std::shared_ptr<const std::vector<double>> ToneMatcher::ir() const
{
    std::lock_guard lock(mutex_);
    return resultIr_;
}

void ToneMatcher::reset()
{
    std::lock_guard lock(mutex_);
    first_.reset();
    second_.reset();
    result_.reset();
    resultIr_.reset();
}

// An empty optional clears the slot, which is how a failed load empties its spectrum. The index
// must already be checked, because slot's null is not tested here. The Spectrum is built before
// the lock is taken.
int ToneMatcher::store(int index, std::optional<Spectrum> spectrum)
{
    SpectrumPtr made = spectrum ? std::make_shared<const Spectrum>(std::move(*spectrum)) : nullptr;
    std::lock_guard lock(mutex_);
    auto* s = slot(index);
    *s = made;
    return made ? made->channels() : 0;
}

int ToneMatcher::load(const std::filesystem::path& file, int index, int blockSizeItem, std::stop_token stop)
{
    if (index != kSpectrumI && index != kSpectrumII)
        return 0;
    std::optional<Spectrum> made;
    if (auto reader = WaveReader::open(file))
        made = analyseWave(*reader, blockSizeItem, stop);
    // Must come before store: a stopped analysis would otherwise replace the old spectrum or clear
    // it. A stop requested after this test has no effect.
    if (stop.stop_requested())
        return 0;
    return store(index, std::move(made));
}

int ToneMatcher::loadMemory(std::span<const std::uint8_t> bytes, int index, int blockSizeItem)
{
    if (index != kSpectrumI && index != kSpectrumII)
        return 0;
    std::optional<Spectrum> made;
    if (auto reader = WaveReader::openMemory(bytes))
        made = analyseWave(*reader, blockSizeItem);
    return store(index, std::move(made));
}

int ToneMatcher::length(int index) const
{
    const SpectrumPtr s = spectrum(index);
    return s ? static_cast<int>(s->points()) : 0;
}

int ToneMatcher::channels(int index) const
{
    const SpectrumPtr s = spectrum(index);
    return s ? s->channels() : 0;
}

void ToneMatcher::setLength(int index, int length)
{
    if (length < 0)
        return;
    std::lock_guard lock(mutex_);
    auto* s = slot(index);
    if (s == nullptr || !*s)
        return;
    // Emptying the result also drops its IR, so nothing is left to save. Merely shortening it
    // keeps the whole IR, and saves are not shortened.
    if (length == 0) {
        s->reset();
        if (index == kSpectrumResult)
            resultIr_.reset();
        return;
    }
    const auto kept = static_cast<std::size_t>(length);
    if (kept >= (*s)->points())
        return;
    // Readers may still hold the current object, so a copy is cut and swapped in. Frequencies and
    // every channel must shrink together to keep their indices aligned.
    Spectrum shorter = **s;
    shorter.frequencies.resize(kept);
    for (auto& channel : shorter.levels)
        channel.resize(kept);
    *s = std::make_shared<const Spectrum>(std::move(shorter));
}

int ToneMatcher::levelsAndFrequencies(int index, std::span<double> levels, std::span<double> frequencies,
                                      int channel, double rangeDb) const
{
    const SpectrumPtr s = spectrum(index);
    if (!s || channel < 0 || channel >= s->channels())
        return 0;
    const auto& source = s->levels[static_cast<std::size_t>(channel)];
    const std::size_t n = std::min({levels.size(), frequencies.size(), s->points()});
    double floor = kSpectrumFloorDb;
    // The range can raise the floor but not lower it below kSpectrumFloorDb: a peak of -10 dB with
    // a range of 60 gives -70 dB if that is higher. The peak is taken over the whole channel, even
    // when fewer points are copied.
    if (rangeDb > 0.0 && !source.empty())
        floor = std::max(floor, *std::max_element(source.begin(), source.end()) - rangeDb);
    for (std::size_t i = 0; i < n; ++i) {
        levels[i] = std::max(source[i], floor);
        frequencies[i] = s->frequencies[i];
    }
    return static_cast<int>(n);
}

bool ToneMatcher::makeResult(std::vector<double> ir)
{
    // The spectrum has to be computed before the next line moves the IR away. Both pointers are
    // then replaced under one lock, so the two members change together.
    auto made = std::make_shared<const Spectrum>(spectrumOfIr(ir));
    auto madeIr = std::make_shared<const std::vector<double>>(std::move(ir));
    std::lock_guard lock(mutex_);
    result_ = std::move(made);
    resultIr_ = std::move(madeIr);
    return true;
}

bool ToneMatcher::makeResultFromPair(int direction, PairCurve curve)
{
    SpectrumPtr a = spectrum(kSpectrumI);
    SpectrumPtr b = spectrum(kSpectrumII);
    if (!a || !b || (direction != 0 && direction != 1))
        return false;
    // Swaps the local pointers only; the stored spectra keep their places.
    if (direction == 1)
        std::swap(a, b);
    return makeResult(irFromDesignMagnitude(curve(*a, *b)));
}

bool ToneMatcher::match(int direction) { return makeResultFromPair(direction, matchingMagnitude); }

bool ToneMatcher::convolve(int direction) { return makeResultFromPair(direction, convolvedMagnitude); }

std::vector<double> ToneMatcher::resultIr() const
{
    const auto made = ir();
    return made ? *made : std::vector<double>{};
}

bool ToneMatcher::saveResult(const std::filesystem::path& file, int length, int bits, bool normalise) const
{
    const auto made = ir();
    if (!made || length < 1 || length > kMaxSavedLength || (bits != 32 && bits != 24))
        return false;
    std::vector<double> samples(static_cast<std::size_t>(length), 0.0);
    std::copy_n(made->begin(), std::min(made->size(), samples.size()), samples.begin());
    if (normalise) {
        // The peak is measured after cutting to length, so a short file is scaled by what it
        // contains. Silence is left alone, which avoids 0 / 0.
        const double peak = peakOf(samples);
        if (peak > 0.0) {
            for (double& v : samples)
                v /= peak;
        }
    }
    return writeWave({file, samples, static_cast<int>(kIrRate),
                      bits == 32 ? WaveEncoding::Float32 : WaveEncoding::Pcm24});
}

bool ToneMatcher::saveResultPack(const std::filesystem::path& file, std::vector<KeptAside>* keptAside) const
{
    const auto made = ir();
    if (!made)
        return false;
    // The gain brings the 48 kHz IR to full scale: a peak of 0.25 gives 4. writeMultiratePack may
    // lower it for all rates if a rebuilt one peaks higher.
    const double peak = peakOf(*made);
    return writeMultiratePack(file, *made, kIrRate, peak > 0.0 ? 1.0 / peak : 1.0, keptAside);
}

}  // namespace irr::signal
