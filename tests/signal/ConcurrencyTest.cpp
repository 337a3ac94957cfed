// The IR upload chain (USB task) and the tone matcher (main thread) at once:
// same results as alone, and clean under ThreadSanitizer.
#include "signal/SignalLibrary.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace irr::signal {
namespace {

using test::TempDir;

// The upload job's calls, as it makes them, into a slot image.
std::vector<std::uint8_t> uploadImage(const std::filesystem::path& file, const std::vector<double>& ndata)
{
    std::vector<double> raw(kRawBufferLength, 0.0);
    // An unreadable file gives an empty image, which the caller's size check or image comparison
    // then catches.
    if (!xGetSamplesFromWaveMono(file, std::span(raw).first(kIrSampleCount)))
        return {};
    xMPT(std::span(raw).first(kIrSampleCount));
    xNormalize(std::span(raw).first(kIrSampleCount), ndata, kUploadLevelDb);
    std::vector<double> slotValues(kSlotValueCapacity);
    // The whole buffer goes in, though only its first kIrSampleCount samples were filled; the rest
    // are still zero.
    xRawToSlotFloat(raw, slotValues);
    std::vector<std::uint8_t> image(kSlotImageBytes, 0);
    // Only the first kSlotAudioBytes bytes are written. The others keep the zero they were created
    // with, so two images can be compared whole.
    xSlotFloatToSlotBin(std::span(slotValues).first(kSlotSampleCount), std::span(image).first(kSlotAudioBytes));
    return image;
}

TEST(Concurrency, UploadChainWhileASpectrumLoads)
{
    TempDir dir;
    const std::vector<double> ndata = test::nDataBuffer();
    test::writeMono(dir / "ir.wav", test::decayingNoiseIr(20000, 900.0, 80), 44100, "24");
    const std::vector<double> recording = test::noise(120000, 81);
    test::writeSound(dir / "rec.wav", {recording, recording}, 48000, test::wavLayout("16"));

    xInitMatcher();
    // Made before either thread starts, this is the single-threaded result that each round must
    // reproduce byte for byte.
    const std::vector<std::uint8_t> expected = uploadImage(dir / "ir.wav", ndata);
    // Without this check, a chain that fails every time would compare empty with empty and pass.
    ASSERT_EQ(expected.size(), kSlotImageBytes);

    constexpr int kRounds = 4;
    // Sized up front so that each thread writes only to elements of its own vectors and needs no
    // lock; they are read after both joins.
    std::vector<std::vector<std::uint8_t>> images(kRounds);
    std::vector<int> channels(kRounds);
    std::vector<int> points(kRounds);
    std::thread usbTask([&] {
        for (int i = 0; i < kRounds; ++i)
            images[static_cast<std::size_t>(i)] = uploadImage(dir / "ir.wav", ndata);
    });
    std::thread mainThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            // A different block size each round, so plans are made meanwhile.
            channels[static_cast<std::size_t>(i)] = xLoadWave2Spectrum(dir / "rec.wav", i % 2, i + 1);
            const int n = xGetSpectrumsLength(i % 2);
            std::vector<double> a(static_cast<std::size_t>(n)), f(static_cast<std::size_t>(n));
            points[static_cast<std::size_t>(i)] = xGetSpectrumAmplFreq(i % 2, a, f, 1, 100);
            // The result is dropped: the call only has to run beside the upload. The smallest n is
            // 512, so the second argument is at least 412.
            xVectorMin(a, n - 100);
        }
        // Rounds 2 and 3 left the two spectra with 2048 and 4096 points, so both calls work on
        // spectra of unequal length.
        xMatching(0);
        xConvolve(1);
    });
    usbTask.join();
    mainThread.join();

    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(images[static_cast<std::size_t>(i)], expected) << "round " << i;
        EXPECT_EQ(channels[static_cast<std::size_t>(i)], 2);
        // Half the block size: item 1 is 1024 samples and gives 512 points, item 4 is 8192 and
        // gives 4096.
        EXPECT_EQ(points[static_cast<std::size_t>(i)], 512 << i);
    }
    EXPECT_GT(xGetSpectrumsLength(kSpectrumResult), 0);
}

// Both threads reading and clearing the matcher's spectra at once.
TEST(Concurrency, MatcherStateUnderLoadAndClear)
{
    TempDir dir;
    test::writeMono(dir / "a.wav", test::noise(30000, 90), 48000);
    xInitMatcher();
    std::thread loader([&] {
        for (int i = 0; i < 20; ++i)
            xLoadWave2Spectrum(dir / "a.wav", kSpectrumI, 1);
    });
    std::thread reader([&] {
        for (int i = 0; i < 200; ++i) {
            const int n = xGetSpectrumsLength(kSpectrumI);
            std::vector<double> a(static_cast<std::size_t>(n)), f(static_cast<std::size_t>(n));
            const int copied = xGetSpectrumAmplFreq(kSpectrumI, a, f, 0, 100);
            // The loader can replace the spectrum between the two calls, but with the same file
            // and block size, so a copy is either nothing or the full length. A failed ASSERT
            // leaves only this lambda, and the join below still works.
            ASSERT_TRUE(copied == 0 || copied == n);
            if (i % 10 == 0)
                xSetSpectrumsLength(kSpectrumI, 0);
        }
    });
    loader.join();
    reader.join();
}

}  // namespace
}  // namespace irr::signal
