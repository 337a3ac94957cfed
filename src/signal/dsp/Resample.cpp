/*
 * Converts sample rates through a soxr handle that carries the filter state from one call to the
 * next. Input goes in through process, possibly in several pieces, and a final flush brings out
 * what the filter still holds. resampleTo runs that sequence for a whole signal, while the lead
 * functions only do arithmetic on the rates.
 */
#include "signal/dsp/Resample.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace irr::signal {

namespace {

soxr_t handle(void* p)
{
    return static_cast<soxr_t>(p);
}

}  // namespace

StreamResampler::StreamResampler(double inputRate, double outputRate)
{
    soxr_error_t error = nullptr;
    // With a single channel, interleaved samples are just a plain run of doubles, so spans can be
    // passed directly.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ | SOXR_LINEAR_PHASE, 0);
    // One thread: soxr's OpenMP workers would run outside our own threading and
    // buy nothing for a single channel.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_ = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (soxr_ == nullptr || error != nullptr) {
        // The destructor does not run when a constructor throws, so a handle that was created has
        // to be released here.
        soxr_delete(handle(soxr_));
        throw std::runtime_error("the resampler could not be created");
    }
}

StreamResampler::~StreamResampler()
{
    soxr_delete(handle(soxr_));
}

std::size_t StreamResampler::process(std::span<const double> input, std::span<double> output)
{
    std::size_t written = 0;
    std::size_t consumed = 0;
    // soxr may take less input than offered while its output room lasts; go on
    // until the input is used or the output is full.
    while (written < output.size() && consumed < input.size()) {
        std::size_t inDone = 0;
        std::size_t outDone = 0;
        const double* in = input.data() + consumed;
        const std::size_t inLength = input.size() - consumed;
        soxr_error_t error = soxr_process(handle(soxr_), in, inLength, &inDone, output.data() + written,
                                          output.size() - written, &outDone);
        if (error != nullptr)
            throw std::runtime_error("resampling failed");
        consumed += inDone;
        written += outDone;
        // Neither side moved, so another round would repeat forever.
        if (inDone == 0 && outDone == 0)
            break;
    }
    // This can be less than the input's share, even 0, because the filter holds samples back until
    // more input or a flush arrives.
    return written;
}

std::size_t StreamResampler::flush(std::span<double> output)
{
    std::size_t written = 0;
    while (written < output.size()) {
        std::size_t outDone = 0;
        // A null input tells soxr that the signal has ended, so process must not be called on this
        // stream afterwards.
        soxr_error_t error = soxr_process(handle(soxr_), nullptr, 0, nullptr, output.data() + written,
                                          output.size() - written, &outDone);
        if (error != nullptr)
            throw std::runtime_error("resampling failed");
        if (outDone == 0)
            break;
        written += outDone;
    }
    return written;
}

std::size_t resamplerLeadInput(double inputRate, double outputRate)
{
    constexpr double kLeadPeriods = 160.0;
    // The ratio turns periods of the lower rate into input samples: 96 to 48 kHz gives 320, while
    // 44.1 to 48 kHz stays at 160.
    return static_cast<std::size_t>(std::ceil(kLeadPeriods * std::max(1.0, inputRate / outputRate)));
}

double resamplerLead(double inputRate, double outputRate)
{
    // Left unrounded, as the position can fall between samples: 160 samples from 44.1 to 48 kHz
    // land at about 174.15.
    return static_cast<double>(resamplerLeadInput(inputRate, outputRate)) * outputRate / inputRate;
}

std::vector<double> resampleTo(std::span<const double> input, double inputRate, double outputRate,
                               std::size_t outputLength)
{
    std::vector<double> output(outputLength, 0.0);
    // Equal rates bypass the filter, so the samples stay exact.
    if (inputRate == outputRate) {
        std::copy_n(input.begin(), std::min(input.size(), outputLength), output.begin());
        return output;
    }
    StreamResampler resampler(inputRate, outputRate);
    std::size_t written = resampler.process(input, output);
    // If process already filled the output, the remaining span is empty and flush returns 0 at
    // once. If both fall short, the initial zeros remain as padding.
    written += resampler.flush(std::span<double>(output).subspan(written));
    return output;
}

}  // namespace irr::signal
