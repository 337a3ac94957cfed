// Generated fixtures for the signal tests: WAV files of any layout, the
// normalisation noise, EQ filters with their exact responses, and spectra.
#pragma once

#include <complex>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace irr::signal::test {

// A fresh folder under the system's temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::filesystem::path path_;
};

// libsndfile format codes (SF_FORMAT_*), so the tests need no sndfile header.
struct WavLayout {
    int container;  // e.g. SF_FORMAT_WAV
    int encoding;   // e.g. SF_FORMAT_PCM_24
};
WavLayout wavLayout(const std::string& encoding, const std::string& container = "wav");

// Writes channels[c][frame] (all channels the same length) to a sound file.
void writeSound(const std::filesystem::path& file, const std::vector<std::vector<double>>& channels, int rate,
                WavLayout layout);
void writeMono(const std::filesystem::path& file, const std::vector<double>& samples, int rate,
               const std::string& encoding = "float");

struct SoundData {
    int rate = 0;
    int channels = 0;
    int format = 0;
    std::vector<double> interleaved;
};
SoundData readSound(const std::filesystem::path& file);

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

// A canonical 44-byte WAV header followed by the given data bytes; the header's
// sizes are what is given, not what follows.
std::vector<std::uint8_t> wavBytes(int channels, int rate, int bitsPerSample, int formatTag,
                                   std::uint32_t claimedDataBytes, const std::vector<std::uint8_t>& data);

// The 48,000-value normalisation buffer: 44,100 values of the build's noise
// (splitmix64, the same seed) then 3,900 zeros.
std::vector<double> nDataBuffer();

// Uniform noise in [-1, 1) from a seeded generator.
std::vector<double> noise(std::size_t count, std::uint64_t seed);

std::vector<double> sine(std::size_t count, double frequency, double rate, double amplitude,
                         double phase = 0.0);

// A second-order section (RBJ audio EQ cookbook).
struct Biquad {
    double b0, b1, b2, a1, a2;  // a0 normalised to 1
    static Biquad peaking(double frequency, double q, double gainDb, double rate);
    static Biquad lowShelf(double frequency, double gainDb, double rate);
    static Biquad highShelf(double frequency, double gainDb, double rate);
    std::vector<double> filter(const std::vector<double>& input) const;
    std::complex<double> response(double frequency, double rate) const;
};

// A small EQ: several sections in series.
struct Eq {
    std::vector<Biquad> sections;
    std::vector<double> filter(std::vector<double> input) const;
    double gainDb(double frequency, double rate) const;
};
// Low shelf -4 dB at 200 Hz, peak +6 dB at 1 kHz (Q 1), high shelf +3 dB at 6 kHz.
Eq testEq(double rate);

// |FFT| (size n, zero-padded) of a signal, bins 0..n/2.
std::vector<double> magnitudeSpectrum(const std::vector<double>& signal, std::size_t n);

// A cabinet-like IR: noise under an exponential decay, with a direct peak.
std::vector<double> decayingNoiseIr(std::size_t length, double decaySamples, std::uint64_t seed);

}  // namespace irr::signal::test
