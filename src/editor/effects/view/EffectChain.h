#pragma once
// The effect chain as data: which page each chain button opens, which block
// its bypass tile toggles, and the colours the chain shows. Plain logic, so the
// view and the tests share one table.

#include "link/core/GlobalConfig.h"
#include "link/core/LinkState.h"
#include "link/core/PresetConfig.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace irr::editor {

// Page numbers of RefreshPage. Any value above the last page refreshes only
// the mark, the tempo display and the circles.
enum ChainPage : int {
    pageGeneral = 0,
    pageGate = 1,
    pageIR = 2,
    pageEQ = 3,
    pageDynamics = 4,
    pageModulation = 5,
    pageDelay = 6,
    pageReverb = 7,
    pageNone = 255,
};
inline constexpr int kChainPageCount = 8;

struct ChainButton {
    int page;
    std::string_view button;  // radio button object name
    std::string_view text;
};

inline constexpr std::array<ChainButton, kChainPageCount> kChainButtons{{
    {pageGeneral, "RadioButton4", "GENERAL"},
    {pageGate, "RadioButton9", "GATE"},
    {pageIR, "RadioButton10", "IR"},
    {pageEQ, "RadioButton11", "EQ"},
    {pageDynamics, "RadioButton12", "COMPRESSOR"},
    {pageModulation, "RadioButton13", "MODULATION"},
    {pageDelay, "RadioButton14", "DELAY"},
    {pageReverb, "RadioButton15", "REVERB"},
}};

// A block that the chain can bypass from its tile.
struct ChainBlock {
    int page;
    link::PresetBlock block;
    std::string_view button;
    std::string_view tile;
    std::string_view circle;
    bool setsFrameFlag;  // the block's frame carries the flag byte, which the tile sets first
    std::array<std::string_view, 4> pages;  // tabFX pages that show this block (empty = none)
};

// In the order the circles are coloured.
inline constexpr std::array<ChainBlock, 7> kChainBlocks{{
    {pageGate, link::blkGate, "RadioButton9", "Layout80", "Circle1", false, {"tabGate"}},
    {pageIR, link::blkIR, "RadioButton10", "Layout817", "Circle5", false, {"tabSingle", "tabDuo", "tabQuad", "tabIRSerial"}},
    {pageEQ, link::blkEQ, "RadioButton11", "Layout816", "Circle4", false, {"tabEQ"}},
    {pageDynamics, link::blkDyn, "RadioButton12", "Layout567", "Circle2", false, {"tabDynamic"}},
    {pageModulation, link::blkModu, "RadioButton13", "Layout81", "Circle6", true, {"tabMod"}},
    {pageDelay, link::blkDelay, "RadioButton14", "Layout820", "Circle8", true, {"tabDelay", "tabDelayQuad"}},
    {pageReverb, link::blkReverb, "RadioButton15", "Layout821", "Circle9", true, {"tabReverb"}},
}};

// The twelve pages of tabFX, in their stack order.
inline constexpr std::array<std::string_view, 12> kFxPageNames{
    "tabGeneral", "tabGate", "tabEQ", "tabDynamic", "tabMod", "tabDelay",
    "tabReverb", "tabDuo", "tabQuad", "tabSingle", "tabDelayQuad", "tabIRSerial",
};

// Index into Preset of a block's Bypass byte (byte 1 of the block).
constexpr int bypassByteIndex(link::PresetBlock block) { return block * link::kBlockSize + 1; }

// The chain block of a page, if the page has a tile.
const ChainBlock* chainBlockOfPage(int page);
// Whether a tabFX page name shows the given block.
bool pageShowsBlock(const ChainBlock& block, std::string_view fxPageName);

// Bypass byte toggle of a tile: 0 becomes 1, anything else 0.
void toggleBypass(link::TPresetConfig& preset, link::PresetBlock block);

// Circle colour for a Bypass byte.
std::uint32_t circleColour(link::Byte bypass);
// Circle colours of the seven blocks, in kChainBlocks order.
std::array<std::uint32_t, kChainBlocks.size()> circleColours(const link::TPresetConfig& preset);

// The preset differs from its stored copy in the bank, or the settings bytes
// that travel in the settings frame differ from the ones last sent.
bool isModified(const link::LinkImages& images);
std::uint32_t modifiedMarkColour(bool modified);

}  // namespace irr::editor
