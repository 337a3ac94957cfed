#include "signal/HopReader.h"

#include "signal/WaveIn.h"

#include <algorithm>

namespace irr::signal {

namespace {

constexpr std::size_t kChunkFrames = 8192;  // frames per read
constexpr std::size_t kPoolBytes = std::size_t{2} << 20;

}  // namespace

HopReader::HopReader(WaveReader& reader, std::size_t hopFrames, std::vector<double> head, std::size_t headFrames)
    : reader_(reader), hopFrames_(hopFrames), channels_(static_cast<std::size_t>(reader.channels()))
{
    // The caller may hold a hop of each channel and the one just taken, and the
    // reader fewer than a hop of each channel while it waits: the rest of the
    // pool can always come free, and the reader wakes once up to half of it has.
    const std::size_t hops = std::max(kPoolBytes / (hopFrames * sizeof(double)), 2 * channels_ + 2);
    wakeAt_ = std::min(hops / 2, hops - 2 * channels_);
    pool_.resize(hops);
    for (Hop& hop : pool_) {
        hop.samples.resize(hopFrames);
        spare_.push_back(&hop);
    }
    thread_ = std::thread([this, head = std::move(head), headFrames] { run(head, headFrames); });
}

HopReader::~HopReader()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    spareChanged_.notify_one();
    thread_.join();
}

const HopReader::Hop* HopReader::next()
{
    std::unique_lock lock(mutex_);
    readyChanged_.wait(lock, [this] { return !ready_.empty() || finished_; });
    if (ready_.empty())
        return nullptr;
    Hop* hop = ready_.front();
    ready_.pop_front();
    return hop;
}

void HopReader::recycle(const Hop* hop)
{
    std::lock_guard lock(mutex_);
    // The pool's own element, handed out as const to the caller.
    spare_.push_back(&pool_[static_cast<std::size_t>(hop - pool_.data())]);
    if (spare_.size() == wakeAt_)
        spareChanged_.notify_one();
}

bool HopReader::failed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

void HopReader::run(const std::vector<double>& head, std::size_t headFrames)
{
    bool failed = false;
    try {
        bool open = split(head.data(), headFrames);
        std::vector<double> chunk(kChunkFrames * channels_);
        while (open) {
            const std::size_t frames = reader_.readFrames(chunk);
            if (reader_.nonFinite()) {
                failed = true;
                break;
            }
            if (frames == 0)
                break;
            open = split(chunk.data(), frames);
        }
    } catch (...) {
        failed = true;
    }
    finish(failed);
}

// Appends interleaved frames to the hops being filled, queueing each set as it
// fills up. False once the reader is closed.
bool HopReader::split(const double* interleaved, std::size_t frames)
{
    while (frames > 0) {
        while (filling_.size() < channels_) {
            Hop* hop = spare();
            if (hop == nullptr)
                return false;
            hop->channel = filling_.size();
            filling_.push_back(hop);
        }
        const std::size_t count = std::min(frames, hopFrames_ - filled_);
        for (std::size_t c = 0; c < channels_; ++c) {
            double* to = filling_[c]->samples.data() + filled_;
            const double* from = interleaved + c;
            for (std::size_t f = 0; f < count; ++f)
                to[f] = from[f * channels_];
        }
        filled_ += count;
        interleaved += count * channels_;
        frames -= count;
        if (filled_ == hopFrames_) {
            {
                std::lock_guard lock(mutex_);
                ready_.insert(ready_.end(), filling_.begin(), filling_.end());
            }
            readyChanged_.notify_one();
            filling_.clear();
            filled_ = 0;
        }
    }
    return true;
}

// A hop to fill; nullptr once closed. When every hop is taken the reader
// sleeps until a good part of the pool is free again, so that it wakes for a
// run of hops rather than for each one.
HopReader::Hop* HopReader::spare()
{
    std::unique_lock lock(mutex_);
    if (spare_.empty())
        spareChanged_.wait(lock, [this] { return spare_.size() >= wakeAt_ || closed_; });
    if (closed_)
        return nullptr;
    Hop* hop = spare_.back();
    spare_.pop_back();
    return hop;
}

void HopReader::finish(bool failed)
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        failed_ = failed;
    }
    readyChanged_.notify_one();
}

}  // namespace irr::signal
