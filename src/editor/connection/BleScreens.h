#pragma once
// The Bluetooth LE side of the connection screens: the password overlay page
// and the texts of the Bluetooth LE read-out. The screens themselves are
// members of ConnectionScreens (BleScreens.cpp), since the link tasks reach
// every screen through the one LinkUi.

#include <QString>

class QWidget;

namespace irr::editor {

// The PIN the password box offers each time the overlay opens; the player
// types the unit's own over it.
inline constexpr int kDefaultBtPin = 1234;
inline constexpr int kBtPinMax = 9999;

inline const QString kBleLinkText = QStringLiteral("BT: BLUMO:IR");
inline constexpr int kBleReadoutProgressMax = 329;
// The IR export's save dialog: WAV first, then anything.
inline const QString kIRExportFilter = QStringLiteral("WAV files (*.wav);;All files (*.*)");

// The overlay page tabBTPass for tabsUP: "BT PASSWORD" (Label199), the PIN box
// NumberBox9 (0 to 9999) and "CONFIRM" (CornerButton4).
QWidget* buildBtPasswordPage(QWidget* parent = nullptr);

}  // namespace irr::editor
