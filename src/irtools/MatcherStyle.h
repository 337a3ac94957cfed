#pragma once
// The look of the tone matcher and the test-signal overlay: the window's dark
// stage colours, the spectrum colours and the icons they draw in code.

#include <QColor>
#include <QIcon>
#include <QString>

namespace irr::irtools {

inline constexpr QRgb kMatcherBackground = 0xFF161C22;
inline constexpr QRgb kMatcherPanel = 0xFF222B34;
inline constexpr QRgb kMatcherRaised = 0xFF314253;
inline constexpr QRgb kMatcherText = 0xFFE0E6EC;
inline constexpr QRgb kMatcherMuted = 0xFF859094;
inline constexpr QRgb kMatcherAccent = 0xFF00BFFF;

// Series colours of spectrum I, spectrum II and the result.
inline constexpr QRgb kSpectrumIColour = 0xFF0AA7F0;
inline constexpr QRgb kSpectrumIIColour = 0xFFF5978D;
inline constexpr QRgb kResultColour = 0xFFE6E6E6;
// Row captions "SPECTRUM I" (dodger blue) and "SPECTRUM II".
inline constexpr QRgb kCaptionIColour = 0xFF1E90FF;
inline constexpr QRgb kCaptionIIColour = 0xFFF5897D;

QString matcherStyleSheet();

}  // namespace irr::irtools
