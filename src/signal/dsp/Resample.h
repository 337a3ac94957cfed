// Sample-rate conversion on libsoxr at its very-high quality (linear phase).
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace irr::signal {

// Streams one channel from one rate to another. The output is time-aligned
// with the input: soxr removes its own filter delay.
class StreamResampler {
public:
    StreamResampler(double inputRate, double outputRate);
    ~StreamResampler();
    StreamResampler(const StreamResampler&) = delete;
    StreamResampler& operator=(const StreamResampler&) = delete;

    // Feeds `input` and writes what is ready into `output`; returns the count
    // written. Input that did not fit because `output` filled up is dropped, so
    // call it with room to spare or stop once the output is long enough.
    std::size_t process(std::span<const double> input, std::span<double> output);
    // Ends the input and writes the rest of the output (up to output.size()).
    std::size_t flush(std::span<double> output);

private:
    void* soxr_ = nullptr;
};

// The silence fed ahead of a file that is resampled for an upload, in input
// samples: room for the linear-phase filter's ringing before the file's first
// sample (about 136 periods of the lower of the two rates leave less than 1e-9
// of the peak outside; the rest is margin).
std::size_t resamplerLeadInput(double inputRate, double outputRate);
// Where the file's first sample then lands in the output, in output samples.
double resamplerLead(double inputRate, double outputRate);

// The whole of `input` at `outputRate`, cut or zero-padded to `outputLength`.
// Equal rates copy.
std::vector<double> resampleTo(std::span<const double> input, double inputRate, double outputRate,
                               std::size_t outputLength);

}  // namespace irr::signal
