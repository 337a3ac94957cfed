#pragma once
// The colours the editor view paints its state with (ARGB).

#include <cstdint>

namespace irr::editor {

inline constexpr std::uint32_t kColourBlockOn = 0xFF00BFFF;        // chain circle of an active block
inline constexpr std::uint32_t kColourBlockBypassed = 0xFF859094;  // chain circle of a bypassed block
inline constexpr std::uint32_t kColourModified = 0xFF00BFFF;       // save icon: preset differs from the unit
inline constexpr std::uint32_t kColourNotModified = 0xFFE0E6EC;    // save icon: nothing to store
inline constexpr std::uint32_t kColourChainBar = 0xFF314253;

// Stage theme around those: dark panels, light captions, the accent of the knobs.
inline constexpr std::uint32_t kColourStage = 0xFF1B242D;
inline constexpr std::uint32_t kColourPanel = 0xFF243240;
inline constexpr std::uint32_t kColourPanelEdge = 0xFF3A4B5C;
inline constexpr std::uint32_t kColourCaption = 0xFFE0E6EC;
inline constexpr std::uint32_t kColourUnit = 0xFF859094;
inline constexpr std::uint32_t kColourAccent = 0xFF00BFFF;

}  // namespace irr::editor
