#include "signal/wav/HopReader.h"

#include "signal/wav/WaveIn.h"

#include <algorithm>
#include <span>

namespace irr::signal {

namespace {

constexpr std::size_t kChunkFrames = 8192;  // frames per read
constexpr std::size_t kPoolBytes = std::size_t{2} << 20;

}  // namespace

HopReader::HopReader(WaveReader& reader, std::size_t hopFrames, std::vector<double> head, std::size_t headFrames)
    : reader_(reader), hopFrames_(hopFrames), channels_(static_cast<std::size_t>(reader.channels()))
{
    // The caller may hold a hop of each channel and the one just taken, and a
    // hop of each channel may be half filled: the rest of the pool can always
    // come free. The reading thread sleeps once fewer hops are free than a read
    // may fill, and wakes once up to half the pool is free again.
    const std::size_t hops = std::max(kPoolBytes / (hopFrames * sizeof(double)), 2 * channels_ + 2);
    wakeAt_ = std::min(hops / 2, hops - 2 * channels_ - 1);
    sleepBelow_ = std::min(wakeAt_, (kChunkFrames / hopFrames + 2) * channels_);
    pool_.resize(hops);
    for (Hop& hop : pool_) {
        hop.samples.resize(hopFrames);
        spare_.push_back(&hop);
    }
    head_ = std::move(head);
    headFrames_ = headFrames;
    chunk_.resize(kChunkFrames * channels_);
    thread_ = std::thread([this] { run(); });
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
    while (ready_.empty() && !finished_) {
        // Rather than wait for the reading thread (which a busy machine may be
        // slow to run), read the frames for the next hops here when it is not
        // reading itself.
        lock.unlock();
        bool read = false;
        if (std::unique_lock reading(readMutex_, std::try_to_lock); reading.owns_lock()) {
            fill(std::min(kChunkFrames, hopFrames_ - filled_));
            read = true;
        }
        lock.lock();
        if (!read)
            readyChanged_.wait(lock, [this] { return !ready_.empty() || finished_; });
    }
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
    if (spare_.size() == 1 || spare_.size() == wakeAt_)
        spareChanged_.notify_one();
}

bool HopReader::failed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

void HopReader::run()
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (spare_.size() < sleepBelow_)
                spareChanged_.wait(lock, [this] { return spare_.size() >= wakeAt_ || closed_ || finished_; });
            if (closed_ || finished_)
                break;
        }
        std::lock_guard reading(readMutex_);
        if (!fill(kChunkFrames))
            break;
    }
}

// Reads up to `frames` frames, the head's first, into hops. False once the data
// has ended, a read has failed or the reader is closed. Under readMutex_.
bool HopReader::fill(std::size_t frames)
{
    if (done_)
        return false;
    bool more = true;
    bool failed = false;
    try {
        if (headUsed_ < headFrames_) {
            frames = std::min(frames, headFrames_ - headUsed_);
            more = split(head_.data() + headUsed_ * channels_, frames);
            headUsed_ += frames;
        } else {
            frames = reader_.readFrames(std::span(chunk_).first(frames * channels_));
            failed = reader_.nonFinite();
            more = !failed && frames > 0 && split(chunk_.data(), frames);
        }
    } catch (...) {
        failed = true;
        more = false;
    }
    if (!more) {
        done_ = true;
        finish(failed);
    }
    return more;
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

// A hop to fill; nullptr once closed. Waits only while none is free, which a
// starving caller never meets.
HopReader::Hop* HopReader::spare()
{
    std::unique_lock lock(mutex_);
    spareChanged_.wait(lock, [this] { return !spare_.empty() || closed_; });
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
    spareChanged_.notify_one();
}

}  // namespace irr::signal
