// Writing WAVs: exact content, atomic replacement, nothing left on failure.
#include "signal/SignalLibrary.h"
#include "signal/wav/WaveOut.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <functional>

#include <unistd.h>

namespace irr::signal {
namespace {

using test::TempDir;

TEST(WaveOut, SaveWave32bitWritesTheFloatSamples)
{
    TempDir dir;
    const std::vector<double> ir = test::noise(kIrSampleCount, 30);
    ASSERT_TRUE(xSaveWave32bit(dir / "ir.wav", ir, 48000));
    const test::SoundData data = test::readSound(dir / "ir.wav");
    EXPECT_EQ(data.rate, 48000);
    EXPECT_EQ(data.channels, 1);
    EXPECT_EQ(data.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    ASSERT_EQ(data.interleaved.size(), ir.size());
    for (std::size_t i = 0; i < ir.size(); ++i)
        ASSERT_EQ(data.interleaved[i], static_cast<double>(static_cast<float>(ir[i])));
    EXPECT_EQ(dir.files(), std::vector<std::string>{"ir.wav"});  // no temporary left
}

// What the export writes, the upload reads back unchanged (48 kHz, 8,192).
TEST(WaveOut, ExportedIrReadsBackTheSame)
{
    TempDir dir;
    std::vector<double> ir = test::decayingNoiseIr(kIrSampleCount, 700.0, 31);
    for (double& v : ir)
        v = static_cast<float>(v);
    ASSERT_TRUE(xSaveWave32bit(dir / "ir.wav", ir));
    std::vector<double> back(kIrSampleCount);
    ASSERT_TRUE(xGetSamplesFromWaveMono(dir / "ir.wav", back));
    EXPECT_EQ(back, ir);
}

TEST(WaveOut, ReplacesAnExistingFile)
{
    TempDir dir;
    test::writeBytes(dir / "ir.wav", {1, 2, 3});
    ASSERT_TRUE(xSaveWave32bit(dir / "ir.wav", std::vector<double>(10, 0.5)));
    EXPECT_EQ(test::readSound(dir / "ir.wav").interleaved, std::vector<double>(10, 0.5));
}

struct FailureCase {
    const char* name;
    std::function<std::filesystem::path(const TempDir&)> target;
};

class FailedWrite : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedWrite, ReturnsFalseAndLeavesNoFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    test::writeBytes(dir / "sub" / "keep.wav", {7, 7, 7});
    const auto before = dir.files();
    const auto target = GetParam().target(dir);
    EXPECT_FALSE(xSaveWave32bit(target, std::vector<double>(100, 0.1)));
    EXPECT_EQ(dir.files(), before);
    EXPECT_EQ(test::readBytes(dir / "sub" / "keep.wav"), (std::vector<std::uint8_t>{7, 7, 7}));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FailedWrite,
    ::testing::Values(FailureCase{"missing_folder", [](const TempDir& d) { return d / "nowhere/ir.wav"; }},
                      FailureCase{"target_is_a_folder", [](const TempDir& d) { return d / "sub"; }},
                      FailureCase{"empty_name", [](const TempDir&) { return std::filesystem::path(); }},
                      FailureCase{"folder_only", [](const TempDir& d) { return d.path() / ""; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WaveOut, ReadOnlyFolderFailsWithoutAFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    std::filesystem::create_directory(dir / "ro");
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(xSaveWave32bit(dir / "ro" / "ir.wav", std::vector<double>(100, 0.1)));
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "ro"));
}

// A set of files whose third rename fails: the two files the player had are
// back as they were, and nothing of ours is left.
void renameFailingOnThird(const std::filesystem::path& from, const std::filesystem::path& to,
                          std::error_code& error)
{
    if (to.filename() == "c.wav")
        error = std::make_error_code(std::errc::io_error);
    else
        std::filesystem::rename(from, to, error);
}

// The player's a.wav and b.wav, and a set of three files that replaces them
// and adds c.wav.
struct PlayersFilesAndASet {
    PlayersFilesAndASet()
    {
        EXPECT_TRUE(xSaveWave32bit(dir / "a.wav", std::vector<double>(10, 0.25), 48000));
        EXPECT_TRUE(xSaveWave32bit(dir / "b.wav", std::vector<double>(20, -0.5), 48000));
    }
    TempDir dir;
    const std::vector<double> fresh = std::vector<double>(30, 0.75);
    const std::vector<WaveToWrite> waves = {{dir / "a.wav", fresh, 48000, WaveEncoding::Float32},
                                            {dir / "b.wav", fresh, 48000, WaveEncoding::Float32},
                                            {dir / "c.wav", fresh, 48000, WaveEncoding::Float32}};
};

TEST(WaveOut, SetFailingHalfWayPutsThePlayersFilesBack)
{
    const PlayersFilesAndASet set;
    const TempDir& dir = set.dir;
    const auto& waves = set.waves;
    const auto& fresh = set.fresh;
    EXPECT_FALSE(writeWaves(waves, renameFailingOnThird));
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(test::readSound(dir / "a.wav").interleaved, std::vector<double>(10, 0.25));
    EXPECT_EQ(test::readSound(dir / "b.wav").interleaved, std::vector<double>(20, -0.5));

    // The same set with working renames replaces both and adds the third.
    EXPECT_TRUE(writeWaves(waves));
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(test::readSound(dir / "b.wav").interleaved, fresh);
}

// The drive goes away half-way: the third file's rename fails and so does
// every rename after it, so the first two of the player's files cannot be put
// back. They are whole under hidden names beside their places, and the write
// says which and where.
void renameFailingFromThird(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::error_code& error)
{
    static int renames = 0;
    if (from.empty()) {  // a new run
        renames = 0;
        return;
    }
    // Two renames per replaced file (aside, then in); the fifth is c.wav's.
    if (++renames >= 5)
        error = std::make_error_code(std::errc::no_such_device);
    else
        std::filesystem::rename(from, to, error);
}

TEST(WaveOut, SetFailingForGoodSaysWhereThePlayersFilesAre)
{
    const PlayersFilesAndASet set;
    const TempDir& dir = set.dir;
    const auto& waves = set.waves;
    std::error_code reset;
    renameFailingFromThird({}, {}, reset);
    std::vector<KeptAside> kept;
    EXPECT_FALSE(writeWaves(waves, renameFailingFromThird, &kept));
    ASSERT_EQ(kept.size(), 2u);
    for (const KeptAside& k : kept) {
        EXPECT_EQ(k.keptAt.parent_path(), dir.path());
        EXPECT_EQ(k.keptAt.filename().string().rfind("." + k.target.filename().string() + ".", 0), 0u) << k.keptAt;
        const double value = k.target.filename() == "a.wav" ? 0.25 : -0.5;
        EXPECT_EQ(test::readSound(k.keptAt).interleaved,
                  std::vector<double>(k.target.filename() == "a.wav" ? 10 : 20, value));
    }
    EXPECT_EQ(kept[0].target.filename(), "b.wav");  // undone last first
    EXPECT_EQ(kept[1].target.filename(), "a.wav");
}

}  // namespace
}  // namespace irr::signal
