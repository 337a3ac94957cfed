/*
 * Numbers the requests and edits that the frame builders put in report byte 1, ahead of the
 * payload. The enum is unscoped with a byte as its base, so a code is stored in the report without
 * a cast.
 */
#pragma once
// Wire codes: byte 1 of every frame to the unit.

#include <cstdint>

namespace irr::link {

enum WireCode : std::uint8_t {
    cmdGetIRName = 0x0A,
    cmdSaveIR = 0x0B,
    cmdDeleteIR = 0x0C,
    cmdGetIRBlock = 0x0D,
    cmdFormatIRFS = 0x0E,
    cmdGetPresetBlock = 0x0F,
    cmdSavePreset = 0x10,
    cmdGetSettings = 0x11,
    cmdSetSettings = 0x12,
    cmdSelectPreset = 0x13,
    cmdResetAllPresets = 0x14,
    cmdResetPreset = 0x15,
    cmdPresetName = 0x18,
    cmdGetPCMap = 0x19,
    cmdSetPCMapEntry = 0x20,
    cmdResetSettings = 0x21,
    cmdWritePreset = 0x22,
    cmdPastePreset = 0x27,
    cmdGateBlock = 0x30,
    cmdIRBlock = 0x31,
    cmdEQBlock = 0x32,
    cmdDynamicsBlock = 0x33,
    cmdModulationBlock = 0x34,
    cmdGeneralBlock = 0x35,
    cmdDelayBlock = 0x36,
    cmdReverbBlock = 0x37,
    cmdGoodbye = 0x38,
};

}  // namespace irr::link
