#include "signal/spectra/Spectrum.h"

#include "signal/dsp/Fft.h"
#include "signal/wav/HopReader.h"
#include "signal/wav/WaveIn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace irr::signal {

namespace {

constexpr std::size_t kReadChunkFrames = 8192;
constexpr std::size_t kMaxAutoWelchBlock = 65536;

double levelDb(double powerValue)
{
    const double floorPower = std::pow(10.0, kSpectrumFloorDb / 10.0);
    return 10.0 * std::log10(std::max(powerValue, floorPower));
}

std::vector<double> binFrequencies(std::size_t block, double rate)
{
    std::vector<double> frequencies(block / 2);
    for (std::size_t k = 1; k <= block / 2; ++k)
        frequencies[k - 1] = static_cast<double>(k) * rate / static_cast<double>(block);
    return frequencies;
}

// One-sided power per Hz of bin k of an FFT of size n whose squared magnitude
// `binPower` comes from `weight` = the sum of the squared window values over
// the frames analysed: every bin but 0 and n/2 stands for its mirror image too.
double densityOfBin(double binPower, std::size_t k, std::size_t n, double rate, double weight)
{
    const double sides = (k == 0 || 2 * k == n) ? 1.0 : 2.0;
    return sides * binPower / (rate * weight);
}

// The periodogram of each channel of `frames` interleaved frames: the FFT of
// the whole (short) signal, zero-padded to the block, as power per Hz over the
// frames the file holds.
Spectrum exactSpectrum(const std::vector<double>& interleaved, std::size_t channels, std::size_t frames,
                       std::size_t block, double rate)
{
    const RealFft& fft = RealFft::ofSize(block);
    RealBuffer time(block);
    ComplexBuffer bins(fft.bins());
    Spectrum spectrum;
    spectrum.rate = rate;
    spectrum.blockSize = block;
    spectrum.exact = true;
    spectrum.frequencies = binFrequencies(block, rate);
    frames = std::min(frames, block);
    // A rectangular window over the frames: the sum of its squares is their count.
    const auto weight = static_cast<double>(std::max<std::size_t>(frames, 1));
    spectrum.transferScale = rate * weight / 2.0;
    for (std::size_t c = 0; c < channels; ++c) {
        time.fillZero();
        for (std::size_t f = 0; f < frames; ++f)
            time[f] = interleaved[f * channels + c];
        fft.forward(time, bins);
        std::vector<double> levels(block / 2);
        for (std::size_t k = 1; k <= block / 2; ++k)
            levels[k - 1] = levelDb(densityOfBin(std::norm(bins[k]), k, block, rate, weight));
        spectrum.levels.push_back(std::move(levels));
    }
    return spectrum;
}

// The periodic Hann window: overlapped by half, its copies add up to a constant.
struct HannWindow {
    explicit HannWindow(std::size_t block) : values(block)
    {
        for (std::size_t i = 0; i < block; ++i) {
            values[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                             static_cast<double>(block));
            sum += values[i];
            power += values[i] * values[i];
        }
    }

    std::vector<double> values;
    double sum = 0.0;
    double power = 0.0;  // sum of the squared values
};

// to = (first, second) * window, where first and second hold half the window's
// length each: two hops windowed straight into the transform's input.
void windowInto(const double* first, const double* second, const double* window, double* to, std::size_t half)
{
    for (std::size_t i = 0; i < half; ++i)
        to[i] = first[i] * window[i];
    for (std::size_t i = 0; i < half; ++i)
        to[half + i] = second[i] * window[half + i];
}

// power[k] += |bins[k]|^2, the squares written out: std::norm goes through
// std::abs (a hypot) unless built with fast maths.
void addPower(const std::complex<double>* bins, double* power, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        power[k] += bins[k].real() * bins[k].real() + bins[k].imag() * bins[k].imag();
}

// Welch's average over a recording read in hops of half a block: every two
// consecutive hops of a channel make one windowed segment, and the average
// holds the mean power of the segments. Only the last hop of each channel is
// kept between segments.
class WelchAverage {
public:
    WelchAverage(std::size_t block, std::size_t channels)
        : window_(block), block_(block), fft_(RealFft::ofSize(block)), segment_(block),
          bins_(fft_.bins()), power_(channels, std::vector<double>(block_ / 2 + 1, 0.0)), last_(channels)
    {
    }

    // The segment that ends with `hop`, if its channel had one before. Gives
    // back the hop that is no longer needed (or nullptr) to recycle.
    const HopReader::Hop* add(const HopReader::Hop* hop)
    {
        const HopReader::Hop* before = last_[hop->channel];
        last_[hop->channel] = hop;
        if (before == nullptr)
            return nullptr;
        windowInto(before->samples.data(), hop->samples.data(), window_.values.data(), segment_.data(), block_ / 2);
        fft_.forward(segment_, bins_);
        addPower(bins_.data(), power_[hop->channel].data(), bins_.size());
        if (hop->channel == 0)
            ++segments_;
        return before;
    }

    std::size_t segments() const { return segments_; }

    Spectrum finish(double rate) const
    {
        Spectrum spectrum;
        spectrum.rate = rate;
        spectrum.blockSize = block_;
        spectrum.frequencies = binFrequencies(block_, rate);
        // The average over segments of each segment's density.
        const double weight = window_.power * static_cast<double>(std::max<std::size_t>(segments_, 1));
        // A sine of amplitude 1 on a bin gives |X| = sum(w) / 2 there; the
        // transfer scale turns a density back into that sine-calibrated level.
        const double sineCalibration = 4.0 / (window_.sum * window_.sum);
        spectrum.transferScale = rate * window_.power * sineCalibration / 2.0;
        for (const auto& p : power_) {
            std::vector<double> levels(block_ / 2);
            for (std::size_t k = 1; k <= block_ / 2; ++k)
                levels[k - 1] = levelDb(densityOfBin(p[k], k, block_, rate, weight));
            spectrum.levels.push_back(std::move(levels));
        }
        return spectrum;
    }

private:
    HannWindow window_;
    std::size_t block_;
    const RealFft& fft_;
    RealBuffer segment_;
    ComplexBuffer bins_;
    std::vector<std::vector<double>> power_;
    std::vector<const HopReader::Hop*> last_;  // per channel
    std::size_t segments_ = 0;                 // per channel
};

}  // namespace

std::size_t blockSizeOfItem(int item)
{
    if (item < 1 || item >= kBlockSizeItems)
        return 0;
    return std::size_t{1024} << (item - 1);
}

std::size_t autoWelchBlock(double rate)
{
    const auto wanted = static_cast<std::size_t>(std::max(rate / 3.0, 1024.0));
    return std::min(nextPowerOfTwo(wanted), kMaxAutoWelchBlock);
}

std::optional<Spectrum> analyseWave(WaveReader& reader, int blockSizeItem, std::stop_token stop)
{
    if (blockSizeItem < 0 || blockSizeItem >= kBlockSizeItems)
        return std::nullopt;
    const auto channels = static_cast<std::size_t>(reader.channels());
    const double rate = reader.rate();
    // Up to this many frames the file is analysed whole; one more frame than
    // that and it is a recording for Welch's method.
    const std::size_t exactLimit = blockSizeItem == 0 ? kAutoExactLimit : blockSizeOfItem(blockSizeItem);

    // The first frames decide between the two methods: read them here.
    std::vector<double> chunk(kReadChunkFrames * channels);
    std::vector<double> head;
    std::size_t headFrames = 0;
    bool ended = false;
    while (headFrames <= exactLimit) {
        if (stop.stop_requested())
            return std::nullopt;
        const std::size_t frames = reader.readFrames(chunk);
        if (frames == 0) {
            ended = true;
            break;
        }
        if (reader.nonFinite())
            return std::nullopt;
        head.insert(head.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(frames * channels));
        headFrames += frames;
    }
    if (headFrames == 0)
        return std::nullopt;
    if (ended && headFrames <= exactLimit) {
        const std::size_t block =
            blockSizeItem == 0 ? std::max<std::size_t>(1024, nextPowerOfTwo(headFrames)) : exactLimit;
        return exactSpectrum(head, channels, headFrames, block, rate);
    }

    const std::size_t block = blockSizeItem == 0 ? autoWelchBlock(rate) : exactLimit;
    WelchAverage welch(block, channels);
    {
        // The frames read so far first, then the rest of the file, read
        // meanwhile on a thread of its own.
        HopReader rest(reader, block / 2, std::move(head), headFrames);
        while (const HopReader::Hop* hop = rest.next()) {
            if (stop.stop_requested())
                return std::nullopt;
            if (const HopReader::Hop* done = welch.add(hop))
                rest.recycle(done);
        }
        if (rest.failed())
            return std::nullopt;
    }
    if (welch.segments() == 0)
        return std::nullopt;
    return welch.finish(rate);
}

}  // namespace irr::signal
