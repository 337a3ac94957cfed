#include "signal/wav/WaveIn.h"

#include "signal/ir/Resample.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace irr::signal {

namespace {

// Bytes in memory seen by libsndfile as a read-only file.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const auto length = static_cast<sf_count_t>(file->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = length;
    else if (whence != SEEK_SET)
        return -1;
    // Refuse positions that would overflow or fall before the start.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    file->position = base + offset;
    return file->position;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const auto length = static_cast<sf_count_t>(file->bytes.size());
    if (count <= 0 || file->position >= length)
        return 0;
    const sf_count_t n = std::min(count, length - file->position);
    std::memcpy(destination, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

// libsndfile would parse any format it knows (MP3, FLAC, Ogg ...) before we get
// to refuse it; only bytes that start like a WAV family file reach it, so that
// outside bytes meet only the WAV parsers.
constexpr std::size_t kMagicBytes = 12;

bool looksLikeWav(std::span<const std::uint8_t> head)
{
    if (head.size() < kMagicBytes)
        return false;
    auto is = [&](std::size_t at, const char* tag) { return std::memcmp(head.data() + at, tag, 4) == 0; };
    const bool riffWave = (is(0, "RIFF") || is(0, "RIFX") || is(0, "RF64")) && is(8, "WAVE");
    const bool wave64 = is(0, "riff");  // Sony Wave64: a GUID that starts "riff"
    return riffWave || wave64;
}

bool fileLooksLikeWav(const std::filesystem::path& file)
{
    std::array<std::uint8_t, kMagicBytes> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
        return false;
    return looksLikeWav(head);
}

bool acceptedFormat(const SF_INFO& info)
{
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    const bool wavFamily = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
                           container == SF_FORMAT_RF64 || container == SF_FORMAT_W64;
    const bool plainSamples = encoding == SF_FORMAT_PCM_U8 || encoding == SF_FORMAT_PCM_S8 ||
                              encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_24 ||
                              encoding == SF_FORMAT_PCM_32 || encoding == SF_FORMAT_FLOAT ||
                              encoding == SF_FORMAT_DOUBLE;
    return wavFamily && plainSamples && info.channels >= 1 && info.channels <= kMaxWaveChannels &&
           info.samplerate >= kMinWaveRate && info.samplerate <= kMaxWaveRate;
}

}  // namespace

struct WaveReader::Impl {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    MemoryFile memory;  // used only by openMemory
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};

    ~Impl()
    {
        if (file != nullptr)
            sf_close(file);
    }
};

WaveReader::WaveReader(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)), channels_(impl_->info.channels), rate_(impl_->info.samplerate)
{
}

WaveReader::~WaveReader() = default;

std::unique_ptr<WaveReader> WaveReader::open(const std::filesystem::path& file)
{
    // Only regular files: opening a FIFO or a device could block for ever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || !fileLooksLikeWav(file))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->file = sf_open(file.c_str(), SFM_READ, &impl->info);
    if (impl->file == nullptr || !acceptedFormat(impl->info))
        return nullptr;
    return std::unique_ptr<WaveReader>(new WaveReader(std::move(impl)));
}

std::unique_ptr<WaveReader> WaveReader::openMemory(std::span<const std::uint8_t> bytes)
{
    if (!looksLikeWav(bytes))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->memory.bytes = bytes;
    impl->file = sf_open_virtual(&impl->io, SFM_READ, &impl->info, &impl->memory);
    if (impl->file == nullptr || !acceptedFormat(impl->info))
        return nullptr;
    return std::unique_ptr<WaveReader>(new WaveReader(std::move(impl)));
}

std::size_t WaveReader::readFrames(std::span<double> interleaved)
{
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels_));
    if (frames == 0)
        return 0;
    const sf_count_t got = sf_readf_double(impl_->file, interleaved.data(), frames);
    if (got <= 0)
        return 0;
    const auto values = static_cast<std::size_t>(got) * static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < values; ++i) {
        if (!(std::abs(interleaved[i]) <= kMaxSampleMagnitude)) {
            nonFinite_ = true;
            break;
        }
    }
    return static_cast<std::size_t>(got);
}

bool readMonoAt(WaveReader& reader, std::span<double> samples, int rate, MixLevels* levels)
{
    std::fill(samples.begin(), samples.end(), 0.0);
    if (samples.empty() || rate <= 0)
        return false;
    const std::size_t channels = static_cast<std::size_t>(reader.channels());
    constexpr std::size_t kChunkFrames = 4096;
    std::vector<double> interleaved(kChunkFrames * channels);
    std::vector<double> mono(kChunkFrames);

    const bool sameRate = reader.rate() == rate;
    std::unique_ptr<StreamResampler> resampler;
    std::size_t written = 0;
    if (!sameRate) {
        resampler = std::make_unique<StreamResampler>(reader.rate(), rate);
        // IR files start at their onset, often on their loudest sample. The
        // resampling filter rings before every sample it passes; cut off at the
        // file's start, that ringing would be lost and with it part of the
        // magnitude response (several dB near the top of the band when the first
        // sample is strong). Silence fed first leaves room for it.
        const std::vector<double> silence(resamplerLeadInput(reader.rate(), rate), 0.0);
        written += resampler->process(silence, samples);
    }

    std::size_t framesRead = 0;
    double channelSquares = 0.0;
    double mixSquares = 0.0;
    while (written < samples.size()) {
        const std::size_t frames = reader.readFrames(interleaved);
        if (frames == 0)
            break;
        if (reader.nonFinite())
            break;
        framesRead += frames;
        for (std::size_t f = 0; f < frames; ++f) {
            double sum = 0.0;
            for (std::size_t c = 0; c < channels; ++c) {
                const double v = interleaved[f * channels + c];
                sum += v;
                channelSquares += v * v;
            }
            mono[f] = sum / static_cast<double>(channels);
            mixSquares += mono[f] * mono[f];
        }
        const std::span<const double> chunk(mono.data(), frames);
        auto room = samples.subspan(written);
        if (sameRate) {
            const std::size_t n = std::min(frames, room.size());
            std::copy_n(chunk.begin(), n, room.begin());
            written += n;
        } else {
            written += resampler->process(chunk, room);
        }
    }
    if (framesRead == 0 || reader.nonFinite()) {
        std::fill(samples.begin(), samples.end(), 0.0);
        return false;
    }
    if (levels != nullptr) {
        const auto frames = static_cast<double>(framesRead);
        levels->channels = channelSquares / (frames * static_cast<double>(channels));
        levels->mix = mixSquares / frames;
    }
    if (resampler && written < samples.size())
        written += resampler->flush(samples.subspan(written));
    // The sample check above keeps sums and the resampler in range; this one
    // makes sure of the promise to the caller whatever the input was.
    if (!std::all_of(samples.begin(), samples.end(), [](double v) { return std::isfinite(v); })) {
        std::fill(samples.begin(), samples.end(), 0.0);
        return false;
    }
    return true;
}

}  // namespace irr::signal
