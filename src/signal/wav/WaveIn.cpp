/*
 * Opens WAV-family audio from disk or from memory through libsndfile and delivers it as
 * interleaved doubles, or mixed to mono at a wanted rate. Opening checks the leading bytes first,
 * then lets libsndfile parse, falls back to a repaired view of the chunks if that is refused, and
 * last checks the format found. The in-memory and repaired sources reach libsndfile through
 * callbacks that share a position kept beside the open handle. Reading notes out-of-range samples
 * in a flag, which callers must look at after a read, since the frames are still returned.
 */
#include "signal/wav/WaveIn.h"

#include "signal/dsp/Resample.h"
#include "signal/wav/UnpaddedChunks.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace irr::signal {

namespace {

// Bytes in memory seen by libsndfile as a read-only file.
struct MemoryFile {
    // A view, not a copy: the caller's bytes must stay alive and unchanged for as long as the
    // reader is used.
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Moves `position` as fseek would in a file of `length` bytes; refuses (-1,
// position kept) positions that would overflow or fall before the start.
sf_count_t seekWithin(sf_count_t& position, sf_count_t length, sf_count_t offset, int whence)
{
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = position;
    else if (whence == SEEK_END)
        base = length;
    else if (whence != SEEK_SET)
        return -1;
    // The overflow test comes before the addition because signed overflow is undefined; a negative
    // offset cannot overflow, as the base is never negative. With a length of 100, SEEK_END and -8
    // give 92, while -101 is refused. Positions past the end are allowed, and reads there return
    // 0.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    position = base + offset;
    return position;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    return seekWithin(file->position, static_cast<sf_count_t>(file->bytes.size()), offset, whence);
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

// Fills the write slot of both callback tables; the files are opened with SFM_READ, so there is
// nothing to write.
sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

// A repaired header followed by the samples of the file itself (see
// UnpaddedChunks.h), seen by libsndfile as one read-only file.
struct SplicedFile {
    RepairedWave wave;
    ReadAt readSource;
    sf_count_t position = 0;

    // Ends with the last sample byte, so chunks that follow the data chunk in the real file are
    // not visible to libsndfile.
    sf_count_t length() const { return static_cast<sf_count_t>(wave.header.size() + wave.dataSize); }
};

sf_count_t splicedLength(void* user)
{
    return static_cast<SplicedFile*>(user)->length();
}

sf_count_t splicedSeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<SplicedFile*>(user);
    return seekWithin(file->position, file->length(), offset, whence);
}

sf_count_t splicedRead(void* destination, sf_count_t count, void* user)
{
    auto* file = static_cast<SplicedFile*>(user);
    auto* out = static_cast<std::uint8_t*>(destination);
    sf_count_t done = 0;
    const auto headerSize = static_cast<sf_count_t>(file->wave.header.size());
    // A read across the seam takes more than one turn. With a 44-byte header, position 40 and a
    // count of 10, the first turn copies 4 header bytes and the second asks the source for 6 bytes
    // at dataOffset.
    while (done < count && file->position < file->length()) {
        const sf_count_t at = file->position;
        sf_count_t n = 0;
        if (at < headerSize) {
            n = std::min(count - done, headerSize - at);
            std::memcpy(out + done, file->wave.header.data() + at, static_cast<std::size_t>(n));
        } else {
            const sf_count_t want = std::min(count - done, file->length() - at);
            n = static_cast<sf_count_t>(file->readSource(
                file->wave.dataOffset + static_cast<std::uint64_t>(at - headerSize),
                std::span<std::uint8_t>(out + done, static_cast<std::size_t>(want))));
            // A source that gives nothing ends the read with the bytes gathered so far; without
            // this the loop would never finish.
            if (n == 0)
                break;
        }
        done += n;
        file->position += n;
    }
    return done;
}

sf_count_t splicedTell(void* user)
{
    return static_cast<SplicedFile*>(user)->position;
}

// libsndfile would parse any format it knows (MP3, FLAC, Ogg ...) before we get
// to refuse it; only bytes that start like a WAV family file reach it, so that
// outside bytes meet only the WAV parsers.
constexpr std::size_t kMagicBytes = 12;

bool looksLikeWav(std::span<const std::uint8_t> head)
{
    // The tags are compared up to byte 12, so shorter input must be turned away before the
    // comparisons.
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
    // A file shorter than the magic bytes fails this read and is refused.
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
        return false;
    return looksLikeWav(head);
}

// Applied after opening, because the leading bytes say nothing of the encoding: a WAV container
// can also hold compressed samples, which are refused here. The lower bound on channels also keeps
// the divisions by the channel count in the reading code valid.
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

// Holds the libsndfile handle together with what its callbacks read from. libsndfile keeps
// pointers to `memory` or `spliced`, so an Impl must stay at one address while open; it lives on
// the heap, and only the unique_ptr to it is moved.
struct WaveReader::Impl {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    MemoryFile memory;  // used only by openMemory
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    // Used only for a file whose chunks lack their pad bytes.
    std::ifstream source;
    SplicedFile spliced;
    SF_VIRTUAL_IO splicedIo{splicedLength, splicedSeek, splicedRead, memoryWrite, splicedTell};

    // Opens the repaired file when libsndfile refused the file as it is.
    bool openRepaired(std::uint64_t length, ReadAt readSource)
    {
        // The repair accepts only files tagged "RIFF", so a refused RIFX, RF64 or Wave64 file
        // stays refused.
        std::optional<RepairedWave> wave = repairUnpaddedChunks(length, readSource);
        if (!wave)
            return false;
        spliced.wave = std::move(*wave);
        spliced.readSource = std::move(readSource);
        // The failed attempt may have left values behind, and libsndfile expects a zero format
        // when opening for reading.
        info = {};
        file = sf_open_virtual(&splicedIo, SFM_READ, &info, &spliced);
        return file != nullptr;
    }

    ~Impl()
    {
        // Closing here, in the destructor's body, comes before the members are destroyed, so the
        // callbacks still have their data if sf_close uses them.
        if (file != nullptr)
            sf_close(file);
    }
};

// The channel count and rate are read through `impl_` because the parameter is empty after the
// move; `impl_` must therefore be declared before them in the class.
WaveReader::WaveReader(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)), channels_(impl_->info.channels), rate_(impl_->info.samplerate)
{
}

// Defined here, where Impl is a complete type, as its unique_ptr needs for deletion.
WaveReader::~WaveReader() = default;

std::unique_ptr<WaveReader> WaveReader::open(const std::filesystem::path& file)
{
    // Only regular files: opening a FIFO or a device could block for ever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || !fileLooksLikeWav(file))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->file = sf_open(file.c_str(), SFM_READ, &impl->info);
    if (impl->file == nullptr) {
        // The stream belongs to the Impl, not to this function, because the callback below refers
        // to it for as long as the repaired file is read.
        std::ifstream& in = impl->source;
        in.open(file, std::ios::binary);
        const std::uint64_t length = std::filesystem::file_size(file, error);
        if (!in || error)
            return nullptr;
        const auto readAt = [&in](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
            // A read that reached the end leaves the stream in a failed state, and later seeks
            // would fail without this reset.
            in.clear();
            if (!in.seekg(static_cast<std::streamoff>(offset)))
                return 0;
            in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
            return static_cast<std::size_t>(in.gcount());
        };
        if (!impl->openRepaired(length, readAt))
            return nullptr;
    }
    // Files opened directly and repaired ones meet the same check; on refusal the Impl's
    // destructor closes the handle.
    if (!acceptedFormat(impl->info))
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
    if (impl->file == nullptr) {
        const auto readAt = [bytes](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
            // Tested before the subtraction below, which is unsigned and would wrap for an offset
            // past the end.
            if (offset >= bytes.size())
                return 0;
            const std::size_t n = std::min<std::uint64_t>(into.size(), bytes.size() - offset);
            std::memcpy(into.data(), bytes.data() + offset, n);
            return n;
        };
        if (!impl->openRepaired(bytes.size(), readAt))
            return nullptr;
    }
    if (!acceptedFormat(impl->info))
        return nullptr;
    return std::unique_ptr<WaveReader>(new WaveReader(std::move(impl)));
}

std::size_t WaveReader::readFrames(std::span<double> interleaved)
{
    // Rounds down to whole frames: 9 doubles for a stereo file ask for 4 frames, and the ninth is
    // left untouched. A buffer smaller than one frame returns 0, just as the end of the file does.
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels_));
    if (frames == 0)
        return 0;
    const sf_count_t got = sf_readf_double(impl_->file, interleaved.data(), frames);
    if (got <= 0)
        return 0;
    const auto values = static_cast<std::size_t>(got) * static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < values; ++i) {
        // Written as a negated comparison so that NaN, which fails any comparison, is caught along
        // with infinities and finite values above the limit. The flag is not cleared by later
        // reads.
        if (!(std::abs(interleaved[i]) <= kMaxSampleMagnitude)) {
            nonFinite_ = true;
            break;
        }
    }
    return static_cast<std::size_t>(got);
}

// Mixes the channels chunk by chunk, resampling if the rates differ, until `samples` is full or
// the file ends. A false return leaves `samples` all zero.
bool readMonoAt(WaveReader& reader, std::span<double> samples, int rate, MixLevels* levels)
{
    // Clearing first means that a file too short to fill the buffer is followed by silence.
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
        // Output produced by the silence already takes up places in `samples`, so it has to count
        // towards `written`.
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
        // The levels cover whole chunks as read, even when fewer frames fit: filling 1000 samples
        // from a longer file at the same rate can still measure 4096 frames.
        framesRead += frames;
        for (std::size_t f = 0; f < frames; ++f) {
            double sum = 0.0;
            for (std::size_t c = 0; c < channels; ++c) {
                const double v = interleaved[f * channels + c];
                sum += v;
                channelSquares += v * v;
            }
            // The mix is the mean of the channels, so it cannot exceed the loudest of them. A
            // stereo frame of 1 and -1 mixes to 0 while its mean channel power is 1, a difference
            // that the two levels reveal.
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
    // A bad sample discards what was written from earlier chunks too, so the caller never gets a
    // partial result.
    if (framesRead == 0 || reader.nonFinite()) {
        std::fill(samples.begin(), samples.end(), 0.0);
        return false;
    }
    if (levels != nullptr) {
        const auto frames = static_cast<double>(framesRead);
        // Both levels are mean squares at the file's own rate, taken before resampling; the first
        // is averaged over the channels as well.
        levels->channels = channelSquares / (frames * static_cast<double>(channels));
        levels->mix = mixSquares / frames;
    }
    // The resampler still holds the end of the signal when the file runs out; it is drained only
    // if there is room left for it.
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
