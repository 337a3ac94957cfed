// A seeded random player against the USB task and the simulated unit: each
// seed draws a short sequence of the player's actions (and the unit's faults)
// and plays it through the editor's own operations; at every quiet point the
// editor and the unit must hold the same presets, settings and IR names, and
// every action must have landed or left a message.
//
// A failing seed prints its sequence. To replay one seed alone:
//   IRR_PLAYER_SEED=<seed> presets_random_player_test --gtest_filter=<test>

#include "RandomPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace irr::sim {
namespace {

std::optional<std::uint32_t> seedFromEnvironment()
{
    const char* text = std::getenv("IRR_PLAYER_SEED");
    if (!text || !*text)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

// Plays seeds first .. first + count - 1 (or the one seed of the environment)
// and fails once for each seed whose sequence broke a check.
void playSeeds(const Alphabet& alphabet, std::uint32_t first, std::uint32_t count)
{
    PlayerBench bench;
    std::uint32_t from = first;
    std::uint32_t to = first + count;
    if (const auto one = seedFromEnvironment()) {
        from = *one;
        to = *one + 1;
    }
    for (std::uint32_t seed = from; seed < to; ++seed) {
        const auto sequence = drawSequence(seed, alphabet);
        const std::string failure = bench.play(sequence);
        EXPECT_TRUE(failure.empty()) << "seed " << seed << ": " << failure << "\nsequence:\n"
                                     << describe(sequence) << "replay: IRR_PLAYER_SEED=" << seed;
    }
}

const std::vector<Act> kPresetActs{Act::Select, Act::Step,        Act::Edit,     Act::EditSettings, Act::Save,
                                   Act::Rename, Act::Copy,        Act::Paste,    Act::ResetPreset,
                                   Act::ResetAll, Act::ResetSettings, Act::Quiet};
const std::vector<Act> kJobActs{Act::IrAdd,        Act::IrDelete,     Act::IrExport,
                                Act::BackupExport, Act::BackupImport, Act::BackupImportBad};
const std::vector<Act> kCableActs{Act::Unplug, Act::Plug};
const std::vector<Act> kFaultActs{Act::FaultSilent, Act::FaultShort, Act::FaultNak, Act::FaultDuplicate,
                                  Act::FaultStoreNoise,
                                  Act::FaultUnplug};

std::vector<Act> join(std::initializer_list<const std::vector<Act>*> parts)
{
    std::vector<Act> out;
    for (const auto* p : parts)
        out.insert(out.end(), p->begin(), p->end());
    return out;
}

TEST(RandomPlayer, PresetOperationsKeepTheEditorAndTheUnitEqual)
{
    playSeeds({kPresetActs}, 1000, 80);
}

TEST(RandomPlayer, JobsAmongPresetOperationsKeepTheEditorAndTheUnitEqual)
{
    playSeeds({join({&kPresetActs, &kJobActs})}, 2000, 80);
}

TEST(RandomPlayer, CableAndUnitFaultsEndInEqualImagesOrAMessage)
{
    playSeeds({join({&kPresetActs, &kJobActs, &kCableActs, &kFaultActs})}, 3000, 80);
}

}  // namespace
}  // namespace irr::sim
