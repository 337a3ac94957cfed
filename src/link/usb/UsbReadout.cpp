#include "link/usb/UsbReadout.h"

#include "link/frames/FrameBuilders.h"
#include "link/frames/FrameLayouts.h"
#include "link/usb/FirmwareGate.h"

#include <algorithm>
#include <memory>

namespace irr::link {

const char* UsbReadout::failureText()
{
    return "The unit is connected, but it could not be read: it stopped answering. "
           "Unplug it, switch it off and on, and plug it in again.";
}

bool UsbReadout::exchange(const Frame& request, Reply& reply, Millis timeout)
{
    if (stopping())
        return false;
    if (hid_.exchange(request, reply, timeout))
        return true;
    return !stopping() && hid_.exchange(request, reply, timeout);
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
    if (!exchange(frames::getSettings(), reply, timing_.replyShort))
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

bool UsbReadout::readIRName(int slot, IRName& into)
{
    Reply reply{};
    if (!exchange(frames::getIRName(static_cast<Byte>(slot)), reply, timing_.replyShort))
        return false;
    std::copy_n(reply.begin(), kNameLength, into.begin());
    return true;
}

bool UsbReadout::readIRNames(std::array<IRName, kIRSlotCount>& names)
{
    for (int slot = 0; slot < kIRSlotCount; ++slot)
        if (!readIRName(slot, names[static_cast<std::size_t>(slot)]))
            return false;
    return true;
}

std::vector<int> UsbReadout::rereadIRNames()
{
    // Several slots in a row without an answer: the unit has stopped
    // answering, and each further slot would cost two whole time-outs. The
    // silent slots bound the wait; the thin bar shows how far it got.
    constexpr int kSilentSlotsToGiveUp = 4;
    auto names = std::make_unique<std::array<IRName, kIRSlotCount>>();
    state_.withImages([&](const LinkImages& images) { *names = images.IRNames; });
    std::vector<int> unread;
    int silentInARow = 0;
    for (int slot = 0; slot < kIRSlotCount; ++slot) {
        if (stopping())
            return unread;  // closing: nobody is there to see the lists
        if (silentInARow >= kSilentSlotsToGiveUp || !readIRName(slot, (*names)[static_cast<std::size_t>(slot)])) {
            unread.push_back(slot);
            ++silentInARow;
        } else {
            silentInARow = 0;
        }
        if (silentInARow <= kSilentSlotsToGiveUp)
            ui_.showRereadProgress(slot + 1, kIRSlotCount);
    }
    ui_.showRereadProgress(0, kIRSlotCount);
    if (stopping())
        return unread;
    // A failed read left its slot's old name in the copy.
    state_.withImages([&](LinkImages& images) { images.IRNames = *names; });
    ui_.refreshIRLists();
    if (!unread.empty())
        ui_.showIRJobFailed(unreadSlotsText(unread, silentInARow > kSilentSlotsToGiveUp));
    return unread;
}

std::string UsbReadout::unreadSlotsText(const std::vector<int>& slots, bool unitFellSilent)
{
    const int readAgain = kIRSlotCount - static_cast<int>(slots.size());
    if (readAgain <= 0)
        return "The unit did not answer: none of the IR names could be read again, and the IR lists show the "
               "names from before. Unplug the unit and plug it in again to read it anew.";
    // Runs of slots as ranges: "3, 7-9, 120-199".
    std::string list;
    for (std::size_t i = 0; i < slots.size();) {
        std::size_t last = i;
        while (last + 1 < slots.size() && slots[last + 1] == slots[last] + 1)
            ++last;
        if (!list.empty())
            list += ", ";
        list += std::to_string(slots[i]);
        if (last > i)
            list += "-" + std::to_string(slots[last]);
        i = last + 1;
    }
    const bool one = slots.size() == 1;
    std::string text = std::string(one ? "The name of slot " : "The names of slots ") + list
        + " could not be read from the unit; the IR lists show " + (one ? "its name" : "their names")
        + " from before. The names of the other " + std::to_string(readAgain)
        + (readAgain == 1 ? " slot were" : " slots were") + " read again.";
    if (unitFellSilent)
        text += " The unit stopped answering, so the last slots were not asked for.";
    return text;
}

bool UsbReadout::readPreset(Byte preset, TPresetConfig& into)
{
    Reply reply{};
    for (int block = 0; block < kPresetBlocks; ++block) {
        if (!exchange(frames::getPresetBlock(preset, static_cast<Byte>(block)), reply,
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
        if (!exchange(frames::getPCMap(half), reply, timing_.replyPCMap))
            return false;
        std::copy(reply.begin(), reply.end(), settings.MIDIRemapArray + half * kReportSize);
    }
    return true;
}

bool UsbReadout::rereadFailed(const char* what)
{
    // The editor's copies are no longer the unit's: an edit or a store from
    // them would send the old values back. The failure screen replaces the
    // editor until the unit is read anew.
    if (!stopping()) {
        ui_.showRereadProgress(0, 1);
        ui_.showReadoutFailed(std::string("The unit reset ") + what
                              + ", but did not answer when they were read back, so the editor no longer knows what "
                                "the unit holds and sends it nothing more. Unplug the unit and plug it in again to "
                                "read it anew.");
    }
    return false;
}

bool UsbReadout::rereadPreset(Byte n)
{
    if (n >= kPresetCount)
        return false;
    TPresetConfig fresh{};
    if (!readPreset(n, fresh))
        return rereadFailed("the preset");
    state_.withImages([&](LinkImages& images) {
        images.PresetBank[n] = fresh;
        if (images.CurPresetNo == n)
            images.takePreset(n);
    });
    ui_.showUnitReread();
    return true;
}

bool UsbReadout::rereadAllPresets()
{
    // ~128 KB: on the heap, not on the task's stack.
    auto bank = std::make_unique<std::array<TPresetConfig, kPresetCount>>();
    for (int p = 0; p < kPresetCount; ++p) {
        if (!readPreset(static_cast<Byte>(p), (*bank)[static_cast<std::size_t>(p)]))
            return rereadFailed("all presets");
        ui_.showRereadProgress(p + 1, kPresetCount);
    }
    state_.withImages([&](LinkImages& images) {
        images.PresetBank = *bank;
        images.takePreset(images.CurPresetNo);
    });
    ui_.showUnitReread();
    return true;
}

bool UsbReadout::rereadSettings()
{
    auto staged = std::make_unique<LinkImages>();
    staged->Settings = state_.withImages([](const LinkImages& images) { return images.Settings; });
    if (!readSettings(*staged) || !readPCMap(staged->Settings))
        return rereadFailed("its settings");
    state_.withImages([&](LinkImages& images) {
        images.Settings = staged->Settings;
        images.SettingsSent = staged->Settings;
    });
    ui_.showUnitReread();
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
    // The unit must make the same preset current, or every later edit would
    // land on another one.
    if (auto select = frames::selectPreset(current, 1)) {
        if (!sender_.send(*select) && (stopping() || !sender_.send(*select)))
            return fail();
    }

    state_.withImages([&](LinkImages& images) {
        images.Settings = staged->Settings;
        images.SettingsSent = staged->SettingsSent;
        images.HWVersion = staged->HWVersion;
        images.SerialNo = staged->SerialNo;
        images.IRNames = staged->IRNames;
        images.PresetBank = staged->PresetBank;
        images.takePreset(current);
    });
    ui_.refreshIRLists();
    ui_.showConnected();
    return ReadoutResult::Completed;
}

}  // namespace irr::link
