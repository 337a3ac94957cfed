#include "signal/Spectrum.h"

#include "signal/Fft.h"
#include "signal/WaveIn.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numbers>
#include <thread>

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

// The periodogram of each channel: the FFT of the whole (short) signal, zero-
// padded to the block, as power per Hz over the frames the file holds.
Spectrum exactSpectrum(const std::vector<std::vector<double>>& channels, std::size_t block, double rate)
{
    const RealFft& fft = RealFft::ofSize(block);
    RealBuffer time(block);
    ComplexBuffer bins(fft.bins());
    Spectrum spectrum;
    spectrum.rate = rate;
    spectrum.blockSize = block;
    spectrum.exact = true;
    spectrum.frequencies = binFrequencies(block, rate);
    const std::size_t frames = channels.empty() ? 0 : std::min(channels.front().size(), block);
    // A rectangular window over the frames: the sum of its squares is their count.
    const auto weight = static_cast<double>(std::max<std::size_t>(frames, 1));
    spectrum.transferScale = rate * weight / 2.0;
    for (const auto& samples : channels) {
        time.fillZero();
        std::copy_n(samples.begin(), std::min(samples.size(), block), time.data());
        fft.forward(time, bins);
        std::vector<double> levels(block / 2);
        for (std::size_t k = 1; k <= block / 2; ++k)
            levels[k - 1] = levelDb(densityOfBin(std::norm(bins[k]), k, block, rate, weight));
        spectrum.levels.push_back(std::move(levels));
    }
    return spectrum;
}

// Welch's average over a stream of frames split by channel; less than a block
// of each channel is held between calls, so memory does not grow with the file.
class WelchAverage {
public:
    WelchAverage(std::size_t block, std::size_t channels)
        : block_(block), hop_(block / 2), fft_(RealFft::ofSize(block)), window_(block), segment_(block),
          bins_(fft_.bins()), pending_(channels), power_(channels, std::vector<double>(block / 2 + 1, 0.0))
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < block; ++i) {
            // Periodic Hann: overlapped by half, the windows add up to a constant.
            window_[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                              static_cast<double>(block));
            sum += window_[i];
            windowPower_ += window_[i] * window_[i];
        }
        // A sine of amplitude 1 on a bin gives |X| = sum(w) / 2 there; the
        // transfer scale turns a density back into that sine-calibrated level.
        sineCalibration_ = 4.0 / (sum * sum);
        for (auto& p : pending_)
            p.reserve(block);
    }

    // Analyses every whole block of the pending frames followed by `frames`
    // frames of each channel (planar[c][from ...]), and keeps what is left
    // for the next call. Blocks are windowed straight from where the frames
    // lie, so only the short rest is ever copied.
    void push(const std::vector<std::vector<double>>& planar, std::size_t from, std::size_t frames)
    {
        const std::size_t channels = pending_.size();
        const std::size_t held = pending_[0].size();
        const std::size_t total = held + frames;
        std::size_t offset = 0;
        while (total - offset >= block_) {
            for (std::size_t c = 0; c < channels; ++c) {
                const double* old = pending_[c].data();
                const double* fresh = planar[c].data() + from;
                const std::size_t fromOld = offset < held ? std::min(held - offset, block_) : 0;
                for (std::size_t i = 0; i < fromOld; ++i)
                    segment_[i] = old[offset + i] * window_[i];
                const double* next = fresh + (offset + fromOld - held);
                for (std::size_t i = fromOld; i < block_; ++i)
                    segment_[i] = next[i - fromOld] * window_[i];
                transform(c);
            }
            ++segments_;
            offset += hop_;
        }
        for (std::size_t c = 0; c < channels; ++c) {
            auto& p = pending_[c];
            const auto fresh = planar[c].begin() + static_cast<std::ptrdiff_t>(from);
            if (offset >= held) {
                p.assign(fresh + static_cast<std::ptrdiff_t>(offset - held),
                         fresh + static_cast<std::ptrdiff_t>(frames));
            } else {
                p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(offset));
                p.insert(p.end(), fresh, fresh + static_cast<std::ptrdiff_t>(frames));
            }
        }
    }

    std::size_t segments() const { return segments_; }

    Spectrum finish(double rate) const
    {
        Spectrum spectrum;
        spectrum.rate = rate;
        spectrum.blockSize = block_;
        spectrum.frequencies = binFrequencies(block_, rate);
        // The average over segments of each segment's density.
        const double weight = windowPower_ * static_cast<double>(std::max<std::size_t>(segments_, 1));
        spectrum.transferScale = rate * windowPower_ * sineCalibration_ / 2.0;
        for (const auto& p : power_) {
            std::vector<double> levels(block_ / 2);
            for (std::size_t k = 1; k <= block_ / 2; ++k)
                levels[k - 1] = levelDb(densityOfBin(p[k], k, block_, rate, weight));
            spectrum.levels.push_back(std::move(levels));
        }
        return spectrum;
    }

private:
    void transform(std::size_t channel)
    {
        fft_.forward(segment_, bins_);
        // Squares written out: std::norm goes through std::abs (a hypot) unless
        // built with fast maths.
        auto& p = power_[channel];
        const std::complex<double>* bins = bins_.data();
        for (std::size_t k = 0; k < p.size(); ++k)
            p[k] += bins[k].real() * bins[k].real() + bins[k].imag() * bins[k].imag();
    }

    std::size_t block_;
    std::size_t hop_;
    const RealFft& fft_;
    std::vector<double> window_;
    RealBuffer segment_;
    ComplexBuffer bins_;
    double windowPower_ = 0.0;  // sum of the squared window values
    double sineCalibration_ = 1.0;
    std::vector<std::vector<double>> pending_;
    std::vector<std::vector<double>> power_;
    std::size_t segments_ = 0;
};

// Decoding a long recording costs about half as much as its transforms, so the
// rest of the file is read on a helper thread, a few chunks ahead of the
// analysis, and the two overlap. The queue is bounded: memory stays small
// whatever the file's length.
class ReadAhead {
public:
    struct Chunk {
        std::vector<std::vector<double>> planar;  // one vector per channel
        std::size_t frames = 0;
    };

    ReadAhead(WaveReader& reader, std::size_t channels) : reader_(reader), channels_(channels)
    {
        thread_ = std::thread([this] { run(); });
    }

    ~ReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next chunk, or one of 0 frames at the end of the data. Check failed()
    // after the end.
    Chunk next()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        if (ready_.empty())
            return {};
        Chunk chunk = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return chunk;
    }

    // A chunk the caller has finished with, to be filled again.
    void recycle(Chunk chunk)
    {
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(chunk.planar));
    }

    bool failed() const
    {
        std::lock_guard lock(mutex_);
        return failed_;
    }

private:
    static constexpr std::size_t kChunkFrames = 32768;
    static constexpr std::size_t kQueued = 4;

    // Reads and splits the channels here, off the analysing thread.
    void run()
    {
        bool failed = false;
        try {
            std::vector<double> interleaved(kChunkFrames * channels_);
            for (;;) {
                std::vector<std::vector<double>> planar;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return ready_.size() < kQueued || stopping_; });
                    if (stopping_)
                        break;
                    if (!spare_.empty()) {
                        planar = std::move(spare_.back());
                        spare_.pop_back();
                    }
                }
                const std::size_t frames = reader_.readFrames(interleaved);
                if (reader_.nonFinite()) {
                    failed = true;
                    break;
                }
                if (frames == 0)
                    break;
                planar.resize(channels_);
                for (std::size_t c = 0; c < channels_; ++c) {
                    planar[c].resize(frames);
                    for (std::size_t f = 0; f < frames; ++f)
                        planar[c][f] = interleaved[f * channels_ + c];
                }
                std::lock_guard lock(mutex_);
                ready_.push_back({std::move(planar), frames});
                changed_.notify_all();
            }
        } catch (...) {
            failed = true;
        }
        std::lock_guard lock(mutex_);
        failed_ = failed;
        ended_ = true;
        if (failed)
            ready_.clear();
        changed_.notify_all();
    }

    WaveReader& reader_;
    std::size_t channels_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> ready_;
    std::vector<std::vector<std::vector<double>>> spare_;
    bool stopping_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::thread thread_;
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

    std::vector<double> interleaved(kReadChunkFrames * channels);
    std::vector<std::vector<double>> head(channels);
    std::size_t headFrames = 0;
    bool ended = false;
    while (headFrames <= exactLimit) {
        if (stop.stop_requested())
            return std::nullopt;
        const std::size_t frames = reader.readFrames(interleaved);
        if (frames == 0) {
            ended = true;
            break;
        }
        if (reader.nonFinite())
            return std::nullopt;
        for (std::size_t c = 0; c < channels; ++c) {
            for (std::size_t f = 0; f < frames; ++f)
                head[c].push_back(interleaved[f * channels + c]);
        }
        headFrames += frames;
    }
    if (headFrames == 0)
        return std::nullopt;
    if (ended && headFrames <= exactLimit) {
        const std::size_t block =
            blockSizeItem == 0 ? std::max<std::size_t>(1024, nextPowerOfTwo(headFrames)) : exactLimit;
        return exactSpectrum(head, block, rate);
    }

    const std::size_t block = blockSizeItem == 0 ? autoWelchBlock(rate) : exactLimit;
    WelchAverage welch(block, channels);
    // The frames read so far first, then the rest of the file.
    welch.push(head, 0, headFrames);
    head.clear();
    head.shrink_to_fit();
    {
        ReadAhead rest(reader, channels);
        for (;;) {
            if (stop.stop_requested())
                return std::nullopt;
            ReadAhead::Chunk chunk = rest.next();
            if (chunk.frames == 0)
                break;
            welch.push(chunk.planar, 0, chunk.frames);
            rest.recycle(std::move(chunk));
        }
        if (rest.failed())
            return std::nullopt;
    }
    if (welch.segments() == 0)
        return std::nullopt;
    return welch.finish(rate);
}

}  // namespace irr::signal
