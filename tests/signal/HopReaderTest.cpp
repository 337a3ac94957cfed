// Reading a recording in hops on a thread of its own: every frame in order,
// channel by channel, and a reader that can always be stopped.
#include "signal/wav/HopReader.h"
#include "signal/wav/WaveIn.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

namespace irr::signal {
namespace {

using test::TempDir;

// Frame f of channel c holds c + f / 2^20, exact in a double WAV.
double marker(std::size_t channel, std::size_t frame)
{
    return static_cast<double>(channel) + static_cast<double>(frame) * 0x1.0p-20;
}

std::unique_ptr<WaveReader> markedFile(const TempDir& dir, std::size_t channels, std::size_t frames)
{
    std::vector<std::vector<double>> samples(channels, std::vector<double>(frames));
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t f = 0; f < frames; ++f)
            samples[c][f] = marker(c, f) / static_cast<double>(channels + 1);
    }
    test::writeSound(dir / "marked.wav", samples, 48000, test::wavLayout("double"));
    return WaveReader::open(dir / "marked.wav");
}

// The first `frames` frames of the reader, interleaved, as the caller reads them.
std::vector<double> readHead(WaveReader& reader, std::size_t frames)
{
    std::vector<double> head(frames * static_cast<std::size_t>(reader.channels()));
    EXPECT_EQ(reader.readFrames(head), frames);
    return head;
}

struct HopCase {
    const char* name;
    std::size_t channels;
    std::size_t frames;
    std::size_t hop;
    std::size_t headFrames;
};

class HopOrder : public ::testing::TestWithParam<HopCase> {};

// Hops straddle the head and the reads; a last part hop is dropped; a pool far
// smaller than its size in bytes suggests (many channels, long hops) still
// flows while the caller holds a hop of every channel.
TEST_P(HopOrder, EveryWholeHopInFileOrderChannelByChannel)
{
    const HopCase& c = GetParam();
    TempDir dir;
    auto reader = markedFile(dir, c.channels, c.frames);
    ASSERT_TRUE(reader);
    std::vector<double> head = readHead(*reader, c.headFrames);
    HopReader hops(*reader, c.hop, std::move(head), c.headFrames);

    std::vector<const HopReader::Hop*> held(c.channels, nullptr);
    std::size_t count = 0;
    while (const HopReader::Hop* hop = hops.next()) {
        const std::size_t channel = count % c.channels;
        const std::size_t start = (count / c.channels) * c.hop;
        ASSERT_EQ(hop->channel, channel) << c.name << " hop " << count;
        ASSERT_EQ(hop->samples.size(), c.hop);
        for (std::size_t i = 0; i < c.hop; i += 97)
            ASSERT_EQ(hop->samples[i], marker(channel, start + i) / static_cast<double>(c.channels + 1))
                << c.name << " hop " << count << " sample " << i;
        if (held[channel] != nullptr)
            hops.recycle(held[channel]);
        held[channel] = hop;
        ++count;
    }
    EXPECT_FALSE(hops.failed());
    EXPECT_EQ(count, (c.frames / c.hop) * c.channels) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, HopOrder,
                         ::testing::Values(HopCase{"stereo_head_straddles", 2, 100003, 1024, 8192 + 300},
                                           HopCase{"mono_short_hops", 1, 40000, 512, 1},
                                           HopCase{"three_channels_long_hops", 3, 200000, 65536, 70000}),
                         [](const auto& p) { return std::string(p.param.name); });

// The caller may stop taking hops at any point: the reading thread ends with
// the reader, whether it is still reading or waits for a free hop.
TEST(HopReader, GoesAwayWhileItsPoolIsFull)
{
    TempDir dir;
    auto reader = markedFile(dir, 2, 400000);
    ASSERT_TRUE(reader);
    std::vector<double> head = readHead(*reader, 100);
    HopReader hops(*reader, 1024, std::move(head), 100);
    ASSERT_NE(hops.next(), nullptr);
}

}  // namespace
}  // namespace irr::signal
