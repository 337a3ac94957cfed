#include "link/usb/UsbReadout.h"

#include "link/usb/FirmwareGate.h"
#include "link/frames/FrameBuilders.h"
#include "link/frames/FrameLayouts.h"

#include <algorithm>
#include <memory>

namespace irr::link {

const char* UsbReadout::failureText()
{
    return "The unit stopped answering while it was being read. Unplug it and plug it in again.";
}

ReadoutResult UsbReadout::fail()
{
    if (stopping())
        return ReadoutResult::Stopped;
    ui_.showReadoutFailed(failureText());
    return ReadoutResult::Failed;
}

bool UsbReadout::readSettings(LinkImages& staged)
{
    Reply reply{};
    if (!hid_.exchange(frames::getSettings(), reply, timing_.replyShort))
        return false;
    auto settings = staged.Settings.bytes();
    std::copy_n(reply.begin() + layout::kSettingsReplyFirst, kSettingsFrameBytes, settings.begin());
    // Fixed-length texts, zero bytes included, as the unit sends them.
    staged.SerialNo.assign(reinterpret_cast<const char*>(reply.data()) + layout::kSerialReplyFirst,
                           layout::kSerialLength);
    staged.HWVersion.assign(reinterpret_cast<const char*>(reply.data()) + layout::kVersionReplyFirst,
                            layout::kVersionLength);
    return true;
}

bool UsbReadout::readIRNames(std::array<IRName, kIRSlotCount>& names)
{
    Reply reply{};
    for (int slot = 0; slot < kIRSlotCount; ++slot) {
        if (stopping() || !hid_.exchange(frames::getIRName(static_cast<Byte>(slot)), reply, timing_.replyShort))
            return false;
        std::copy_n(reply.begin(), kNameLength, names[static_cast<std::size_t>(slot)].begin());
    }
    return true;
}

bool UsbReadout::readPreset(Byte preset, TPresetConfig& into)
{
    Reply reply{};
    for (int block = 0; block < kPresetBlocks; ++block) {
        if (stopping() || !hid_.exchange(frames::getPresetBlock(preset, static_cast<Byte>(block)), reply,
                                         timing_.replyShort))
            return false;
        std::copy(reply.begin(), reply.end(), into.block(block).begin());
    }
    return true;
}

bool UsbReadout::readPCMap(TGlobalConfig& settings)
{
    Reply reply{};
    for (Byte half = 0; half < 2; ++half) {
        if (stopping() || !hid_.exchange(frames::getPCMap(half), reply, timing_.replyPCMap))
            return false;
        std::copy(reply.begin(), reply.end(), settings.MIDIRemapArray + half * kReportSize);
    }
    return true;
}

ReadoutResult UsbReadout::run()
{
    // ~160 KB: on the heap, not on the task's stack.
    auto staged = std::make_unique<LinkImages>();
    state_.withImages([&](const LinkImages& images) { *staged = images; });

    if (stopping())
        return ReadoutResult::Stopped;
    if (!readSettings(*staged))
        return fail();
    // A start preset the bank does not have falls back to the first one.
    const Byte current = staged->Settings.StartFrom < kPresetCount ? staged->Settings.StartFrom : Byte{0};
    // The sent copy is the settings as reported, before the map arrives: the map
    // goes entry by entry and never by the settings frame.
    staged->SettingsSent = staged->Settings;

    if (stopping())
        return ReadoutResult::Stopped;
    ui_.showReadoutStart();
    const FirmwareGateResult gate = checkFirmwareVersion(staged->HWVersion);
    if (!gate.accepted) {
        ui_.showFirmwareRefused(gate.refusalText);
        return ReadoutResult::Refused;
    }

    if (!readIRNames(staged->IRNames))
        return fail();
    for (int p = 0; p < kPresetCount; ++p) {
        if (!readPreset(static_cast<Byte>(p), staged->PresetBank[static_cast<std::size_t>(p)]))
            return fail();
        ui_.showReadoutProgress(p + 1);
    }
    if (!readPCMap(staged->Settings))
        return fail();
    if (stopping())
        return ReadoutResult::Stopped;

    state_.withImages([&](LinkImages& images) {
        images.Settings = staged->Settings;
        images.SettingsSent = staged->SettingsSent;
        images.HWVersion = staged->HWVersion;
        images.SerialNo = staged->SerialNo;
        images.IRNames = staged->IRNames;
        images.PresetBank = staged->PresetBank;
        images.takePreset(current);
    });
    if (auto select = frames::selectPreset(current, 1))
        sender_.send(*select);
    ui_.refreshIRLists();
    ui_.showConnected();
    return ReadoutResult::Completed;
}

}  // namespace irr::link
