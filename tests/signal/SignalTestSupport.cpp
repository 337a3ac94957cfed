/*
 * Builds repeatable inputs and reference answers for signal tests, and moves sound files to and
 * from disk. A seeded integer generator feeds the noise, and the noise feeds the decaying impulse
 * responses, so equal seeds give equal samples. Filter sections are designed from a frequency and
 * a gain, then either run over samples or evaluated as an exact response; both routes use the same
 * normalised coefficients. Sound files go through libsndfile, while WAV images with chosen header
 * sizes are assembled byte by byte. Files in the temporary folder last only as long as its object.
 */
#include "SignalTestSupport.h"

#include "signal/dsp/Fft.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>

namespace irr::signal::test {

namespace {

// Advances the caller's state by a fixed odd step, then scrambles a copy of it. The state must be
// kept between calls, or the same value comes out again; unsigned overflow wraps by definition, so
// the sequence is the same on each platform.
std::uint64_t splitmix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Low byte first whatever the host's byte order; bits above the lowest 16 are dropped by the
// casts.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "irr-signal-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so it needs a writable buffer, and path_
    // can be set only afterwards. If it throws here the destructor does not run, and there is no
    // folder to remove.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::files() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

WavLayout wavLayout(const std::string& encoding, const std::string& container)
{
    // Names not matched below keep these defaults, which is how "wav" and "float" are resolved.
    WavLayout layout{SF_FORMAT_WAV, SF_FORMAT_FLOAT};
    if (container == "wavex")
        layout.container = SF_FORMAT_WAVEX;
    else if (container == "rf64")
        layout.container = SF_FORMAT_RF64;
    else if (container == "w64")
        layout.container = SF_FORMAT_W64;
    else if (container == "aiff")
        layout.container = SF_FORMAT_AIFF;
    if (encoding == "u8")
        layout.encoding = SF_FORMAT_PCM_U8;
    else if (encoding == "16")
        layout.encoding = SF_FORMAT_PCM_16;
    else if (encoding == "24")
        layout.encoding = SF_FORMAT_PCM_24;
    else if (encoding == "32")
        layout.encoding = SF_FORMAT_PCM_32;
    else if (encoding == "double")
        layout.encoding = SF_FORMAT_DOUBLE;
    return layout;
}

void writeSound(const std::filesystem::path& file, const std::vector<std::vector<double>>& channels, int rate,
                WavLayout layout)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(channels.size());
    // libsndfile keeps the container and the sample encoding in separate bits of one format code,
    // so they combine with OR.
    info.format = layout.container | layout.encoding;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    if (sf == nullptr)
        throw std::runtime_error(std::string("cannot write fixture: ") + sf_strerror(nullptr));
    // The first channel sets the frame count, so the others must hold at least as many samples.
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<double> interleaved(frames * channels.size());
    // Frame by frame, channels side by side: with two channels, frame 3 of channel 1 lands at 3 *
    // 2 + 1 = 7.
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < channels.size(); ++c)
            interleaved[f * channels.size() + c] = channels[c][f];
    // Counts frames, not single values, so the channel count must not be multiplied in.
    sf_writef_double(sf, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(sf);
}

void writeMono(const std::filesystem::path& file, const std::vector<double>& samples, int rate,
               const std::string& encoding)
{
    writeSound(file, {samples}, rate, wavLayout(encoding));
}

SoundData readSound(const std::filesystem::path& file)
{
    // Zeroed because libsndfile expects format to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (sf == nullptr)
        throw std::runtime_error("cannot read " + file.string());
    SoundData data;
    data.rate = info.samplerate;
    data.channels = info.channels;
    data.format = info.format;
    data.interleaved.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_double(sf, data.interleaved.data(), info.frames);
    sf_close(sf);
    return data;
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file)
{
    // A file that cannot be opened yields an empty vector rather than an error. Stream buffer
    // iterators also keep whitespace bytes, which formatted reading would skip.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> wavBytes(int channels, int rate, int bitsPerSample, int formatTag,
                                   std::uint32_t claimedDataBytes, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out;
    // Bytes per frame: two channels at 24 bits give 6, and at 48,000 Hz a byte rate of 288,000.
    const auto blockAlign = static_cast<std::uint32_t>(channels * bitsPerSample / 8);
    for (char c : std::string("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size leaves out its own 8-byte start, so of the 44 header bytes 36 remain. The sum
    // wraps at 32 bits for claims near the limit.
    put32(out, 36 + claimedDataBytes);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 16);
    put16(out, static_cast<std::uint32_t>(formatTag));
    put16(out, static_cast<std::uint32_t>(channels));
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, static_cast<std::uint32_t>(bitsPerSample));
    for (char c : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, claimedDataBytes);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<double> nDataBuffer()
{
    std::vector<double> buffer(48000, 0.0);
    std::uint64_t state = 0x4E44415441u;
    for (std::size_t i = 0; i < 44100; ++i) {
        // The top 53 bits fill a double's precision exactly, giving a value in [0, 1) without
        // rounding up to 1; the next line stretches it to [-1, 1).
        const double unit = static_cast<double>(splitmix64(state) >> 11) * 0x1.0p-53;
        buffer[i] = 2.0 * unit - 1.0;
    }
    return buffer;
}

// Uses the same mapping as nDataBuffer. A longer request with the same seed starts with the same
// values as a shorter one.
std::vector<double> noise(std::size_t count, std::uint64_t seed)
{
    std::vector<double> out(count);
    std::uint64_t state = seed;
    for (double& v : out)
        v = 2.0 * (static_cast<double>(splitmix64(state) >> 11) * 0x1.0p-53) - 1.0;
    return out;
}

std::vector<double> sine(std::size_t count, double frequency, double rate, double amplitude, double phase)
{
    std::vector<double> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate + phase);
    return out;
}

Biquad Biquad::peaking(double frequency, double q, double gainDb, double rate)
{
    // Divided by 40, not 20, because the gain at the centre comes out as a squared: for +6 dB, a
    // is about 1.41 and the peak about 2.0. At 0 dB numerator and denominator match and the
    // section passes its input through.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0, -2.0 * std::cos(w) / a0,
            (1.0 - alpha / a) / a0};
}

Biquad Biquad::lowShelf(double frequency, double gainDb, double rate)
{
    // Here too the full shelf gain is a squared, reached at 0 Hz, while the gain at half the
    // sample rate is 1. For -4 dB that is about 0.63 in amplitude.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);  // shelf slope 1
    const double c = std::cos(w);
    const double sa = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) + (a - 1) * c + sa;
    return {a * ((a + 1) - (a - 1) * c + sa) / a0, 2 * a * ((a - 1) - (a + 1) * c) / a0,
            a * ((a + 1) - (a - 1) * c - sa) / a0, -2 * ((a - 1) + (a + 1) * c) / a0,
            ((a + 1) + (a - 1) * c - sa) / a0};
}

// The low shelf mirrored: the cosine terms change sign, so the gain a squared is reached at half
// the sample rate and 0 Hz keeps a gain of 1.
Biquad Biquad::highShelf(double frequency, double gainDb, double rate)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);
    const double c = std::cos(w);
    const double sa = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + sa;
    return {a * ((a + 1) + (a - 1) * c + sa) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - sa) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
            ((a + 1) - (a - 1) * c - sa) / a0};
}

std::vector<double> Biquad::filter(const std::vector<double>& input) const
{
    std::vector<double> out(input.size());
    // Each call starts from silence, so no state carries over between signals. The output is as
    // long as the input, which cuts off whatever would still ring after it.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const double x = input[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be moved first, or both delays would hold the same sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    return out;
}

std::complex<double> Biquad::response(double frequency, double rate) const
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    // The feedback terms are added here but subtracted in filter(), the two forms of the same
    // equation.
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

std::vector<double> Eq::filter(std::vector<double> input) const
{
    // The by-value parameter serves as the running signal, each section taking the previous one's
    // output. Without sections the input comes back unchanged.
    for (const auto& s : sections)
        input = s.filter(input);
    return input;
}

double Eq::gainDb(double frequency, double rate) const
{
    double db = 0.0;
    // Responses in series multiply, so their decibels add.
    for (const auto& s : sections)
        db += 20.0 * std::log10(std::abs(s.response(frequency, rate)));
    return db;
}

Eq testEq(double rate)
{
    return {{Biquad::lowShelf(200.0, -4.0, rate), Biquad::peaking(1000.0, 1.0, 6.0, rate),
             Biquad::highShelf(6000.0, 3.0, rate)}};
}

std::vector<double> magnitudeSpectrum(const std::vector<double>& signal, std::size_t n)
{
    const RealFft& fft = RealFft::ofSize(n);
    RealBuffer time(n);
    // A signal longer than n is cut to its first n samples, which keeps the copy inside the
    // buffer.
    std::copy_n(signal.begin(), std::min(signal.size(), n), time.data());
    ComplexBuffer bins(fft.bins());
    fft.forward(time, bins);
    std::vector<double> out(fft.bins());
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = std::abs(bins[k]);
    return out;
}

std::vector<double> decayingNoiseIr(std::size_t length, double decaySamples, std::uint64_t seed)
{
    std::vector<double> ir = noise(length, seed);
    // The noise starts within 0.3 and falls by a factor e every decaySamples: with 400, sample 400
    // is at most about 0.11.
    for (std::size_t i = 0; i < length; ++i)
        ir[i] *= 0.3 * std::exp(-static_cast<double>(i) / decaySamples);
    // The noise at sample 3 stays under 0.3, so the sum lies between 0.7 and 1.3 and stands above
    // the rest of the IR. Responses of three samples or fewer have no such peak.
    if (length > 3)
        ir[3] += 1.0;
    return ir;
}

}  // namespace irr::signal::test
