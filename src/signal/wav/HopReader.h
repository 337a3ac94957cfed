// Reading a long recording in hops of a fixed number of frames, split by
// channel, on a thread of its own while the caller analyses the hops already
// read.
//
// Decoding a recording costs less than half as much as its transforms; read
// ahead like this it hides behind them. Should the reading thread fall behind
// (a busy machine may leave it waiting for a processor), the caller reads the
// next frames itself rather than wait. The hops go round a fixed pool, so
// nothing is allocated per hop, memory does not grow with the file, and the
// reading runs at most the pool ahead of the analysis.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace irr::signal {

class WaveReader;

class HopReader {
public:
    struct Hop {
        std::vector<double> samples;  // hopFrames samples of one channel
        std::size_t channel = 0;
    };

    // Starts reading: first the `headFrames` interleaved frames of `head` (read
    // from `reader` already), then the rest of `reader`, which belongs to this
    // object until it is gone. Frames after the last whole hop are dropped.
    HopReader(WaveReader& reader, std::size_t hopFrames, std::vector<double> head, std::size_t headFrames);
    ~HopReader();  // stops the reading thread and waits for it

    HopReader(const HopReader&) = delete;
    HopReader& operator=(const HopReader&) = delete;

    // The next hop in file order (every channel's hop of a stretch of frames,
    // channel 0 first); nullptr after the last one or a failed read. Hand each
    // one back with recycle() once done with it. At most channels + 1 hops may
    // be held at a time.
    const Hop* next();
    void recycle(const Hop* hop);

    // After next() gave nullptr: whether the data ended on a failed read or a
    // non-finite sample rather than at its end.
    bool failed() const;

private:
    void run();
    bool fill(std::size_t frames);
    bool split(const double* interleaved, std::size_t frames);
    Hop* spare();
    void finish(bool failed);

    WaveReader& reader_;
    std::size_t hopFrames_;
    std::size_t channels_;
    std::vector<Hop> pool_;  // never resized: the lists below point into it
    std::size_t wakeAt_ = 1;      // free hops that wake the sleeping reading thread
    std::size_t sleepBelow_ = 1;  // free hops below which it sleeps

    // Reading, by the reading thread or by a caller that would otherwise wait:
    // what is left of the head, the hops being filled (one per channel) and
    // the frames in them so far.
    std::mutex readMutex_;
    std::vector<double> head_;
    std::size_t headFrames_ = 0;
    std::size_t headUsed_ = 0;
    std::vector<double> chunk_;
    std::vector<Hop*> filling_;
    std::size_t filled_ = 0;
    bool done_ = false;

    mutable std::mutex mutex_;
    std::condition_variable readyChanged_;
    std::condition_variable spareChanged_;
    std::deque<Hop*> ready_;
    std::vector<Hop*> spare_;
    bool finished_ = false;
    bool failed_ = false;
    bool closed_ = false;

    std::thread thread_;  // last: starts once everything above is in place
};

}  // namespace irr::signal
