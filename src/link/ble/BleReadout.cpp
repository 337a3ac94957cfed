/*
 * Turns the unit's Bluetooth LE answers into state and drives the read-out as a chain with no loop
 * of its own: each answer taken by handle() is stored in the shared images under their lock and
 * triggers the next request. The order is device information, settings, IR names, the chunks of
 * the current preset, then the names of all presets. The last name makes the preset current and
 * sets PoolReady, which lets the link task start sending edits. Later rereads and preset downloads
 * go through the same handlers. The returned BleStep tells the caller how far the chain got.
 */
#include "link/ble/BleReadout.h"

#include "link/usb/FirmwareGate.h"

#include <algorithm>

namespace irr::link {

namespace {

// Layout lengths: type byte plus what the editor reads.
constexpr std::size_t kDeviceInfoLength = 1 + kBleVersionLength + kBleSerialLength;  // 29
constexpr std::size_t kSettingsMinLength = 1 + kSettingsFrameBytes;  // the bytes the settings frame carries
constexpr std::size_t kNameMessageLength = 2 + kNameLength;          // 64
constexpr std::size_t kChunkMessageLength = 3 + kBleChunkSize;       // 131

Byte fixedByte(int v) { return static_cast<Byte>(v); }

}  // namespace

// Checks length and indexes once, so the handlers can index the images without checks of their
// own. The result's data is a view into value and must not outlive it. Bytes beyond a layout are
// ignored; a short message or an index out of range gives nothing.
std::optional<BleMessage> parseBleMessage(std::span<const Byte> value)
{
    if (value.empty())
        return std::nullopt;
    BleMessage m;
    m.type = static_cast<BleMessageType>(value[0]);
    const std::size_t n = value.size();
    switch (value[0]) {
    case bleDeviceInfo:
        if (n < kDeviceInfoLength)
            return std::nullopt;
        m.data = value.subspan(1, kDeviceInfoLength - 1);
        return m;
    case bleSettings:
        if (n < kSettingsMinLength)
            return std::nullopt;
        // Settings vary in length: at least the bytes of the settings frame, at most
        // kSettingsSize, so the copy cannot run past the settings image. Where fewer arrive, the
        // rest of that image keeps its earlier bytes.
        m.data = value.subspan(1, std::min<std::size_t>(n - 1, kSettingsSize));
        return m;
    case bleIRName:
        if (n < kNameMessageLength || value[1] >= kIRSlotCount)
            return std::nullopt;
        m.index = value[1];
        m.data = value.subspan(2, kNameLength);
        return m;
    case blePresetName:
        if (n < kNameMessageLength || value[1] >= kPresetCount)
            return std::nullopt;
        m.index = value[1];
        m.data = value.subspan(2, kNameLength);
        return m;
    case blePresetChunk:
        // Byte 1 names the preset, but the chunk always belongs to the current one.
        if (n < kChunkMessageLength || value[2] >= kBleChunks)
            return std::nullopt;
        // Passed on without a range check, unlike the other indexes; presetChunk() therefore must
        // not index the bank with it.
        m.index = value[1];
        m.chunk = value[2];
        m.data = value.subspan(3, kBleChunkSize);
        return m;
    case blePresetDownloadChunk:
        if (n < kChunkMessageLength || value[1] >= kPresetCount || value[2] >= kBleChunks)
            return std::nullopt;
        m.index = value[1];
        m.chunk = value[2];
        m.data = value.subspan(3, kBleChunkSize);
        return m;
    case bleUSBBusy:
    case blePasswordRequest:
        return m;
    default:
        return std::nullopt;
    }
}

// Zero means an unknown type. handle() uses that to tell a message to pass over from a known one
// that came short or with a bad index.
std::size_t bleLayoutLength(Byte type)
{
    switch (type) {
    case bleDeviceInfo: return kDeviceInfoLength;
    case bleSettings: return kSettingsMinLength;
    case bleIRName:
    case blePresetName: return kNameMessageLength;
    case blePresetChunk:
    case blePresetDownloadChunk: return kChunkMessageLength;
    case bleUSBBusy:
    case blePasswordRequest: return 1;
    default: return 0;
    }
}

std::string bleMtuTooSmallText(int mtu)
{
    // The ATT header takes its share of every packet, so the payload is smaller than the MTU.
    return "The Bluetooth link to the unit carries " + std::to_string(mtu - kBleAttHeader)
           + " bytes per message (MTU " + std::to_string(mtu) + "), but the unit sends messages of "
           + std::to_string(kBleLongestMessage) + " bytes. Connect the unit over USB, or use another Bluetooth adapter.";
}

std::string bleMalformedAnswerText(std::size_t length, std::size_t layoutLength)
{
    // A malformed answer that is long enough can only have failed the index checks of
    // parseBleMessage(), hence the second text. For example, 20 of 64 bytes of a name message
    // gives the first text, 64 of 64 the second.
    if (length < layoutLength)
        return "The unit's answer came cut short again (" + std::to_string(length) + " of "
               + std::to_string(layoutLength)
               + " bytes): the Bluetooth link may carry too few bytes per message (MTU). The link was ended; "
                 "connect the unit over USB, or use another Bluetooth adapter.";
    return "The unit's answer named a slot, preset or chunk that does not exist, again. The link was ended.";
}

namespace blemsg {
BleBytes reqDeviceInfo() { return {bleDeviceInfo, fixedByte(10), fixedByte(20)}; }
BleBytes reqSettings() { return {bleSettings, fixedByte(10), fixedByte(20)}; }
BleBytes reqIRName(Byte slot) { return {bleIRName, slot}; }
// The first chunk is asked for without a chunk number; the later ones name theirs in a third byte.
BleBytes reqFirstPresetChunk(Byte preset) { return {blePresetChunk, preset}; }
BleBytes reqPresetChunk(Byte preset, Byte chunk) { return {blePresetChunk, preset, chunk}; }
BleBytes reqPresetName(Byte preset) { return {blePresetName, preset}; }
BleBytes selectPreset(Byte preset) { return {5, preset, 1}; }
BleBytes reqPresetDownload(Byte preset, Byte chunk) { return {blePresetDownloadChunk, preset, chunk}; }
BleBytes password(std::int32_t pin)
{
    // The PIN goes out as four bytes, lowest first: 1234 is 0x04D2 and is sent as D2 04 00 00. The
    // unsigned copy keeps the shifts free of sign extension.
    const auto u = static_cast<std::uint32_t>(pin);
    return {blePasswordRequest, static_cast<Byte>(u & 0xFF), static_cast<Byte>((u >> 8) & 0xFF),
            static_cast<Byte>((u >> 16) & 0xFF), static_cast<Byte>((u >> 24) & 0xFF)};
}
}  // namespace blemsg

const char* BleReadout::usbBusyText()
{
    return "DUE TO EXISTING CONNECTION via USB, THE CONNECTEION via BLUETOOTH IS IMPOSSIBLE! ";
}

const char* BleReadout::gattErrorText() { return "never must see this -) "; }

void BleReadout::reset()
{
    // With the gate closed, names, settings and chunks are dropped until device information with
    // an accepted version arrives.
    gatePassed_ = false;
    settingsReread_ = false;
    namesRereadLast_.reset();
    progress_ = 0;
    lastMalformed_ = {};
}

void BleReadout::progress()
{
    // Stops at the maximum, so extra steps cannot push the bar past its end.
    progress_ = std::min(progress_ + 1, kBleProgressMax);
    ui_.showReadoutProgress(progress_);
}

// The order of the checks matters: a GATT error makes the value meaningless, and the USB-busy and
// password messages must get through before the version is known, so they are handled ahead of the
// gate.
BleStep BleReadout::handle(std::span<const Byte> value, int gattStatus)
{
    if (gattStatus != 0) {
        // The chain stops here; the link task's reply time-out ends the link.
        ui_.showBleError(gattErrorText());
        return BleStep::GattError;
    }
    const std::optional<BleMessage> m = parseBleMessage(value);
    if (!m) {
        const std::size_t layout = value.empty() ? 0 : bleLayoutLength(value[0]);
        if (layout == 0)
            return BleStep::Dropped;
        // The lengths are kept because the message itself is not; they are what
        // bleMalformedAnswerText() needs.
        lastMalformed_ = Malformed{value.size(), layout};
        return BleStep::Malformed;
    }
    switch (m->type) {
    case bleDeviceInfo: return deviceInfo(*m);
    case bleUSBBusy: return BleStep::UsbBusy;
    case blePasswordRequest:
        ui_.showBlePasswordRequest();
        return BleStep::PasswordRequested;
    default: break;
    }
    // Nothing of a refused unit (or one that has not told its version yet) is stored.
    if (!gatePassed_)
        return BleStep::Dropped;
    switch (m->type) {
    case bleSettings: return settings(*m);
    case bleIRName: return irName(*m);
    case blePresetChunk: return presetChunk(*m);
    case blePresetName: return presetName(*m);
    case blePresetDownloadChunk: return downloadChunk(*m);
    default: return BleStep::Dropped;
    }
}

BleStep BleReadout::deviceInfo(const BleMessage& m)
{
    const auto text = [&](std::size_t first, std::size_t length) {
        return std::string(reinterpret_cast<const char*>(m.data.data()) + first, length);
    };
    const std::string version = text(0, kBleVersionLength);
    // A new read-out starts from an empty bank, so no preset of an earlier unit is taken for one
    // of this unit. Version and serial number are stored before the gate decides, and so remain
    // after a refusal too.
    state_.withImages([&](LinkImages& images) {
        images.forgetLinkWork();
        for (TPresetConfig& p : images.PresetBank)
            std::fill(p.bytes().begin(), p.bytes().end(), Byte{0});
        images.HWVersion = version;
        images.SerialNo = text(kBleVersionLength, kBleSerialLength);
    });
    const FirmwareGateResult gate = checkFirmwareVersion(version);
    if (!gate.accepted) {
        gatePassed_ = false;
        ui_.showBleFirmwareRefused(gate.refusalText);
        return BleStep::Refused;
    }
    gatePassed_ = true;
    // The read-out owns the link until its last step; the task sends nothing meanwhile.
    state_.PoolReady.store(false, std::memory_order_release);
    progress_ = 1;
    ui_.showBleReadoutStart();
    writer_.writeFrame(blemsg::reqSettings());
    return BleStep::Requested;
}

BleStep BleReadout::settings(const BleMessage& m)
{
    // A reread only refreshes the images: CurPresetNo stays as it is and no further request goes
    // out, so the chain does not run again.
    if (settingsReread_) {
        settingsReread_ = false;
        state_.withImages([&](LinkImages& images) {
            std::copy(m.data.begin(), m.data.end(), images.Settings.bytes().begin());
            images.SettingsSent = images.Settings;
        });
        ui_.showUnitReread();
        return BleStep::Reread;
    }
    state_.withImages([&](LinkImages& images) {
        std::copy(m.data.begin(), m.data.end(), images.Settings.bytes().begin());
        // A start preset the bank does not have falls back to the first one.
        images.CurPresetNo = images.Settings.StartFrom < kPresetCount ? images.Settings.StartFrom : Byte{0};
        // Equal images mean nothing is left to send; without this the unit's own settings would
        // look like an edit by the player.
        images.SettingsSent = images.Settings;
    });
    writer_.writeFrame(blemsg::reqIRName(0));
    return BleStep::Requested;
}

BleStep BleReadout::irName(const BleMessage& m)
{
    const Byte cur = state_.withImages([&](LinkImages& images) {
        std::copy(m.data.begin(), m.data.end(), images.IRNames[m.index].begin());
        return images.CurPresetNo;
    });
    // The next request follows from the index in the answer, not from a counter. The last slot
    // leads on to the preset chunks.
    if (m.index == kIRSlotCount - 1)
        writer_.writeFrame(blemsg::reqFirstPresetChunk(cur));
    else
        writer_.writeFrame(blemsg::reqIRName(static_cast<Byte>(m.index + 1)));
    progress();
    return BleStep::Requested;
}

BleStep BleReadout::presetChunk(const BleMessage& m)
{
    const Byte cur = state_.withImages([&](LinkImages& images) {
        auto bytes = images.PresetBank[images.CurPresetNo].bytes();
        // Chunks are 128 bytes, so chunk 2 fills bytes 256 to 383 of the preset. The target is
        // CurPresetNo, whatever preset the message names.
        std::copy(m.data.begin(), m.data.end(), bytes.begin() + m.chunk * kBleChunkSize);
        return images.CurPresetNo;
    });
    if (m.chunk < kBleChunks - 1)
        writer_.writeFrame(blemsg::reqPresetChunk(cur, static_cast<Byte>(m.chunk + 1)));
    else
        writer_.writeFrame(blemsg::reqPresetName(0));
    return BleStep::Requested;
}

// Shared end of the read-out and of a wanted download. CurPresetNo must be set and its image
// complete in the bank before the call.
void BleReadout::takeCurrentPreset()
{
    const Byte cur = state_.withImages([](LinkImages& images) {
        images.takePreset(images.CurPresetNo);
        return images.CurPresetNo;
    });
    writer_.writeFrame(blemsg::selectPreset(cur));
    // Preset and PresetSent are equal before the task may look at them.
    state_.PoolReady.store(true, std::memory_order_release);
    // Woken only after the store, so that the woken side finds PoolReady set.
    state_.wake();
}

// Reads the names first to last, both included: 3 and 5 ask for 3, 4 and 5, one per answer. Both
// must be below kPresetCount, as parseBleMessage() takes no answer for a higher index.
void BleReadout::rereadNames(Byte first, Byte last)
{
    namesRereadLast_ = last;
    writer_.writeFrame(blemsg::reqPresetName(first));
}

// Stores what the unit sends of its own accord. It writes no request, so a chain that is under way
// is not moved on.
void BleReadout::handleUnasked(const BleMessage& m)
{
    // Nothing of a refused unit (or one that has not told its version yet) is stored.
    if (!gatePassed_)
        return;
    switch (m.type) {
    case bleSettings: {
        // The unit's own settings; a change of the player's still on its way wins.
        const bool taken = state_.withImages([&](LinkImages& images) {
            // Compared and copied under one lock, so an edit cannot slip in between and be
            // overwritten.
            if (!(images.Settings == images.SettingsSent))
                return false;
            std::copy(m.data.begin(), m.data.end(), images.Settings.bytes().begin());
            images.SettingsSent = images.Settings;
            return true;
        });
        if (taken)
            ui_.showUnitReread();
        return;
    }
    case bleIRName:
        state_.withImages(
            [&](LinkImages& images) { std::copy(m.data.begin(), m.data.end(), images.IRNames[m.index].begin()); });
        ui_.refreshIRLists();
        return;
    case blePresetName:
        state_.withImages(
            [&](LinkImages& images) { std::copy(m.data.begin(), m.data.end(), images.PresetBank[m.index].Name); });
        ui_.showUnitReread();
        return;
    default:
        // Device information, chunks: taking them would restart the read-out
        // or put bytes nobody asked for into a preset.
        return;
    }
}

BleStep BleReadout::presetName(const BleMessage& m)
{
    state_.withImages([&](LinkImages& images) {
        std::copy(m.data.begin(), m.data.end(), images.PresetBank[m.index].Name);
    });
    // A names reread ends at its own last index and leaves the progress bar, the current preset
    // and PoolReady alone.
    if (namesRereadLast_) {
        if (m.index < *namesRereadLast_) {
            writer_.writeFrame(blemsg::reqPresetName(static_cast<Byte>(m.index + 1)));
            return BleStep::Requested;
        }
        namesRereadLast_.reset();
        ui_.showUnitReread();
        return BleStep::Reread;
    }
    if (m.index < kPresetCount - 1) {
        writer_.writeFrame(blemsg::reqPresetName(static_cast<Byte>(m.index + 1)));
        progress();
        return BleStep::Requested;
    }
    // Comes after the last name, so the current preset is taken with its name in place. The other
    // presets have only their names in the bank until they are downloaded.
    takeCurrentPreset();
    ui_.refreshIRLists();
    ui_.showBleConnected();
    return BleStep::Completed;
}

// A download runs to its last chunk even if the player has moved on; only then is it checked
// whether it is still wanted.
BleStep BleReadout::downloadChunk(const BleMessage& m)
{
    state_.withImages([&](LinkImages& images) {
        auto bytes = images.PresetBank[m.index].bytes();
        std::copy(m.data.begin(), m.data.end(), bytes.begin() + m.chunk * kBleChunkSize);
    });
    if (m.chunk < kBleChunks - 1) {
        writer_.writeFrame(blemsg::reqPresetDownload(m.index, static_cast<Byte>(m.chunk + 1)));
        return BleStep::Requested;
    }
    // Only now, with the whole image in the bank, does the selection move to
    // it; a download nobody waits for any more (the player went elsewhere)
    // stays in the bank and changes nothing else.
    const bool wanted = state_.withImages([&](LinkImages& images) {
        // PresetDownload is -1 when none is awaited, which matches no index. Clearing it under the
        // same lock means a repeated last chunk does not select the preset twice.
        if (images.PresetDownload != m.index)
            return false;
        images.PresetDownload = -1;
        images.CurPresetNo = m.index;
        return true;
    });
    if (!wanted)
        return BleStep::Downloaded;
    takeCurrentPreset();
    ui_.showBlePresetDownloaded();
    return BleStep::Downloaded;
}

}  // namespace irr::link
