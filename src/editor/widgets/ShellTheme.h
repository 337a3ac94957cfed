#pragma once
// The window's look: a dark, high-contrast theme that stays readable from a
// stage floor, and the colours the shell's code sets by hand.

#include <QColor>
#include <QString>

namespace irr::editor::theme {

inline constexpr QRgb kBackground = 0xFF161C22;
inline constexpr QRgb kPanel = 0xFF222B34;
inline constexpr QRgb kPanelRaised = 0xFF314253;
inline constexpr QRgb kAccent = 0xFF00BFFF;
inline constexpr QRgb kText = 0xFFE0E6EC;
inline constexpr QRgb kMuted = 0xFF859094;
inline constexpr QRgb kWarning = 0xFFFF6347;

// Bluetooth indicator of the waiting screen.
inline constexpr QRgb kBluetoothOn = 0xFF6495ED;
inline constexpr QRgb kBluetoothOff = 0xFFFF6347;

// The style sheet applied to the design root; every page inherits it.
QString shellStyleSheet();

}  // namespace irr::editor::theme
