#pragma once
// Which bytes of a block (or of the settings) each frame carries, in wire
// order. The frame builders read them; the simulated unit writes them back.
// The unit's firmware fixed these orders; several differ from the record's.

#include <array>
#include <cstdint>

namespace irr::link::layout {

// Block frames: frame byte 2 is the flag, then block[offsets[i]] at byte 3 + i.
inline constexpr std::array<std::uint8_t, 10> kGate{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// Slot numbers of left 0, right 0, left 1, right 1, then the gains of left 0,
// right 0 and right 1 (the strips' other fields are not the editor's).
inline constexpr std::array<std::uint8_t, 18> kIR{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 39, 21, 45, 11, 35, 41};
// Index, Bypass, Level, Mix, then Gain, Q and Types, then Freq (words, low byte first).
inline constexpr std::array<std::uint8_t, 56> kEQ{
    0,  1,  2,  3,  4,  5,
    36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
    46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
    6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// Per channel: threshold, ratio, attack, release, decay, output, mode, mix.
inline constexpr std::array<std::uint8_t, 18> kDyn{0, 1, 2, 5, 3, 4, 6, 8, 7, 9, 10, 13, 11, 12, 14, 16, 15, 17};
// The chorus rate travels before the depth.
inline constexpr std::array<std::uint8_t, 23> kModu{0,  1,  2,  4,  5,  3,  6,  7,  8,  9,  10, 11,
                                                    12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
// Bypass travels twice (frame bytes 4 and 32); SyncL (record byte 5) before SyncR (4).
inline constexpr std::array<std::uint8_t, 39> kDelay{
    0,  1,  2,  5,  4,  32, 33, 34, 16, 17, 18, 19, 20, 21, 22, 23, 35, 36, 3,  6,
    7,  24, 25, 26, 27, 28, 29, 30, 31, 1,  8,  9,  10, 11, 12, 13, 14, 15, 37};
// The reverb level before dry and wet; Param1..7 are not sent.
inline constexpr std::array<std::uint8_t, 7> kReverb{0, 1, 2, 3, 6, 4, 5};
// General frame: a zero byte in the flag's place, then these (Version is not sent).
inline constexpr std::array<std::uint8_t, 7> kGeneral{1, 2, 3, 4, 5, 6, 7};

// Settings frame: from byte 2, settings[offsets[i]]; the clock flag goes last.
inline constexpr std::array<std::uint8_t, 24> kSettings{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                        12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 20};

// Reply to the settings request: settings bytes 0..23 from byte 2, the serial
// number and the firmware version text.
inline constexpr int kSettingsReplyFirst = 2;
inline constexpr int kSerialReplyFirst = 34;
inline constexpr int kSerialLength = 12;
inline constexpr int kVersionReplyFirst = 47;
inline constexpr int kVersionLength = 16;

}  // namespace irr::link::layout
