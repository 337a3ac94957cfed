// The signal functions that the editor calls, under the names its IR jobs, tone
// matcher, chart and test signal use. Plain C++ (no Qt); sizes travel with the
// buffers as spans and files are std::filesystem::path, never 8-bit text.
//
// Threads: every function may be called from the main thread and the USB task
// at the same time. FFT plans are made under one lock and cached per size; the
// matcher's spectra sit behind their own mutex.
//
// IR upload (USB task), with the buffer sizes the callers use:
//   double raw[8320] = {};          // 8,192 samples then 128 zeros
//   if (!xGetSamplesFromWaveMono(file, std::span(raw, 8192))) return;
//   xMPT(std::span(raw, 8192));
//   xNormalize(std::span(raw, 8192), nDataBuf /* 48,000 doubles */, -18.0);
//   double slot[16384];
//   xRawToSlotFloat(raw /* 8320 */, slot /* 16384 */);
//   xSlotFloatToSlotBin(std::span(slot, 16128), std::span(image, 64512));
//   // then image[64512] = 0x22 and the name from byte 64,513 (the job's part)
// IR export:
//   xSlotBinToSlotFloat(image /* 65536 */, slot /* 16384 */);
//   xSlotFloatToRaw(slot /* 16384 */, std::span(raw, 8192));
//   xSaveWave32bit(file, std::span(raw, 8192), 48000);
#pragma once

#include "signal/ir/SlotCodec.h"
#include "signal/spectra/Matcher.h"
#include "signal/wav/WaveIn.h"
#include "signal/wav/WaveOut.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace irr::signal {

inline constexpr int kNormalizeRate = 48000;
inline constexpr double kUploadLevelDb = -18.0;
inline constexpr int kDefaultLevelRangeDb = 100;

// ---- IR conversions (upload and export) ------------------------------------

// Fills all of `samples` (8,192 for an IR) with the file as one channel (mean of
// its channels) at `rate`, resampled at very high quality when the file's rate
// differs, zero-padded or cut. Any WAV that libsndfile reads with PCM 8..32-bit
// or float samples, 1..16 channels. A resampled file keeps the resampling
// filter's ringing before its first sample (see readMonoAt). False (and
// `samples` zeroed) when the file is missing, empty, malformed or holds
// NaN/infinity. `levels`, when given, gets the levels of its channels and of
// their mix.
bool xGetSamplesFromWaveMono(const std::filesystem::path& file, std::span<double> samples,
                             int rate = kNormalizeRate, MixLevels* levels = nullptr);

// Runs the upload chain once on a made-up IR, so that a player's first upload
// finds its transforms planned, the resampler's tables made and the heap grown
// instead of paying for them (several times a later upload's cost). Meant for
// a thread of its own at start; an upload meanwhile only waits for the plans it
// shares.
void xPrepareIrUpload(std::span<const double> reference);

// In place: the minimum-phase IR of the same magnitude response (real cepstrum
// in single precision on a 16x zero-padded FFT; accuracy in MinimumPhase.h),
// polarity of the strongest sample kept.
void xMPT(std::span<double> samples);

// In place: scales the IR so that the reference noise (`NDataBuf`, its trailing
// zeros ignored) through it has an RMS level of `levelDb` dBFS (-18.0 for an
// upload). False, with the IR unchanged, for silence.
bool xNormalize(std::span<double> samples, std::span<const double> reference, double levelDb);

// The slot codec (layout in SlotCodec.h). Each writes at most its destination's
// size and returns the count of values (or bytes) it converted.
std::size_t xRawToSlotFloat(std::span<const double> raw, std::span<double> slotValues);
std::size_t xSlotFloatToSlotBin(std::span<const double> slotValues, std::span<std::uint8_t> image);
std::size_t xSlotBinToSlotFloat(std::span<const std::uint8_t> image, std::span<double> slotValues);
std::size_t xSlotFloatToRaw(std::span<const double> slotValues, std::span<double> raw);

// Writes the samples as a mono 32-bit float WAV, atomically; false and no file
// on failure.
bool xSaveWave32bit(const std::filesystem::path& file, std::span<const double> samples,
                    int rate = kNormalizeRate);

// ---- Tone matcher (spectra 0 = I, 1 = II, 4 = result) ------------------------

// Empties the matcher's spectra; call once at start-up (the functions below work
// without it too).
void xInitMatcher();

// Loads a WAV into spectrum 0 or 1. blockSizeItem: 0 "Auto", 1..12 = 1024 ..
// 2097152. Levels are one-sided power per Hz re full scale at every block size,
// rate and length (see Spectrum.h): a file no longer than the block gives its
// periodogram, a longer one a Welch average (Hann, 50% overlap). Returns the
// file's channel count; on failure the spectrum is emptied and 0 is returned.
// A load stopped through `stop` gives up between chunks of the file, returns 0
// and leaves the spectrum as it was.
int xLoadWave2Spectrum(const std::filesystem::path& file, int spectrum, int blockSizeItem,
                       std::stop_token stop = {});

// Points of spectrum 0, 1 or 4 (0 = empty). Frequencies exclude 0 Hz.
int xGetSpectrumsLength(int spectrum);
// Length 0 empties the spectrum (spectrum 4 also drops the result IR).
void xSetSpectrumsLength(int spectrum, int length);

// Copies a channel's levels (dB, never -inf) and frequencies (Hz, > 0), as many
// points as both spans hold (give them xGetSpectrumsLength points). Levels more
// than `rangeDb` below the channel's peak read as that floor. Returns the points
// copied; 0 for an empty spectrum or a channel out of range.
int xGetSpectrumAmplFreq(int spectrum, std::span<double> levels, std::span<double> frequencies, int channel,
                         double rangeDb = kDefaultLevelRangeDb);

// Least / greatest of the first `count` values (count clamped to 0 ..
// values.size(); NaN skipped). 0.0 when no value takes part, so a series of 100
// points or fewer leaves the chart's axis fit at its start.
double xVectorMin(std::span<const double> values, int count);
double xVectorMax(std::span<const double> values, int count);

// 0: the IR that makes I sound like II; 1: II like I. Builds the result
// spectrum (what the 8,192-tap IR really does). False when I or II is empty.
bool xMatching(int direction);
// 0: I convolved with II; 1: II with I.
bool xConvolve(int direction);

// The result as a mono 48 kHz WAV of `length` samples (8192), `bits` 32 (float)
// or 24 (PCM, clipped), peak at 0 dB when `normaliseTo0dB`, else at the matched
// level. Atomic; false and no file on failure or without a result.
bool xSaveMatchingWave(const std::filesystem::path& file, int length, int bits, bool normaliseTo0dB);
// The result at 44.1, 48, 88.2, 96, 176.4 and 192 kHz, one 32-bit float file
// each, named <stem>_44k1<ext> ... <stem>_192k<ext>, all the same length in time.
// All or none; on failure `keptAside` (when given) lists the player's earlier
// files that could not be put back, and where they are kept instead.
bool xSaveMatchingWavePack(const std::filesystem::path& file, std::vector<KeptAside>* keptAside = nullptr);

// ---- Test signal -------------------------------------------------------------

// An exponential sine sweep (20 Hz up to 20 kHz or 0.45 x rate) of peak level
// `gainDb` (-96..0), `lengthSeconds` (0.5..600) at `rate` (8000..384000, whole),
// with short fades, as a mono 24-bit WAV. False and no file for bad arguments.
bool xTestSignalWave(const std::filesystem::path& file, double gainDb, double lengthSeconds, double rate);

// The matcher behind the x-functions above.
ToneMatcher& sharedToneMatcher();

}  // namespace irr::signal
