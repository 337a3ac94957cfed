#pragma once
// Commands that the window hands to the link tasks. Each command carries its own
// arguments, so queuing one never disturbs another that is still waiting.

#include "link/core/PresetConfig.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace irr::link {

// Numbers 1..11 are jobs; from 16 on a command number is the wire code it sends.
enum PoolCmd : std::uint32_t {
    pcNone = 0,
    pcLoadIRPreview = 1,
    pcSaveIR = 2,
    pcGetIRNames = 3,
    pcDeleteIR = 4,
    pcFormatIRFS = 5,
    pcExportIR = 6,
    pcFirmware = 7,
    pcAddIR = 8,
    pcExportPreset = 10,
    pcImportPreset = 11,
    pcSavePreset = 16,
    pcSetSettings = 18,
    pcSelectPreset = 19,
    pcResetAllPresets = 20,
    pcResetPreset = 21,
    pcPresetName = 24,
    pcSetPCMapEntry = 32,
    pcResetSettings = 33,
    pcPastePreset = 39,
    pcGateBlock = 48,
    pcIRBlock = 49,
    pcEQBlock = 50,
    pcDynamicsBlock = 51,
    pcModulationBlock = 52,
    pcGeneralBlock = 53,
    pcDelayBlock = 54,
    pcReverbBlock = 55,
    pcGoodbye = 56,
};

struct Command {
    std::uint32_t number = pcNone;
    std::array<Byte, 64> CmdArgs{};
    std::string CmdFileName;  // UTF-8 path or name
    // What the player acted on, taken when the command was queued: the
    // current preset then (-1: the one current when it is served) and, for a
    // block or name frame, the preset image as it stood. A command that waits
    // behind a long job thus still acts on what it was started for, whatever
    // was selected meanwhile.
    int boundPreset = -1;
    std::shared_ptr<const TPresetConfig> boundImage;

    Byte CmdArg1() const { return CmdArgs[0]; }
    Byte CmdArg2() const { return CmdArgs[1]; }

    static Command make(std::uint32_t number, Byte arg1 = 0, Byte arg2 = 0, std::string fileName = {})
    {
        Command c;
        c.number = number;
        c.CmdArgs[0] = arg1;
        c.CmdArgs[1] = arg2;
        c.CmdFileName = std::move(fileName);
        return c;
    }
    // The same, bound to preset `preset` (and to `image` when given).
    static Command bound(std::uint32_t number, int preset, const TPresetConfig* image = nullptr, Byte arg1 = 0,
                         Byte arg2 = 0, std::string fileName = {})
    {
        Command c = make(number, arg1, arg2, std::move(fileName));
        c.boundPreset = preset;
        if (image != nullptr)
            c.boundImage = std::make_shared<const TPresetConfig>(*image);
        return c;
    }
};

// Whether the Bluetooth LE task serves a command; it drops every other one.
constexpr bool servedOverBle(std::uint32_t number)
{
    switch (number) {
    case pcSavePreset: case pcSetSettings: case pcSelectPreset: case pcResetAllPresets:
    case pcResetPreset: case pcPresetName: case pcSetPCMapEntry: case pcResetSettings:
    case pcPastePreset:
        return true;
    default:
        return number >= pcGateBlock && number <= pcReverbBlock;
    }
}

}  // namespace irr::link
