#pragma once
// The Bluetooth LE read-out: a chain of short requests on the unit's
// characteristic, each answered by one message whose first byte is its type.
// The unit's answers fill the version texts, the settings, the 200 IR names,
// the current preset (eight chunks of 128 bytes) and the 128 preset names;
// other presets are downloaded later, when the player first selects them.
//
// Each answer alone decides the next request (by its type and counters), so
// the handler keeps almost no state. Messages of an unknown type are dropped;
// those shorter than their layout or with an index outside the tables are
// dropped too and reported as malformed, so the link task can tell why an
// answer never came.

#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/frames/BleWriter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace irr::link {

using BleBytes = std::vector<Byte>;

// Types of the messages from the unit (byte 0).
enum BleMessageType : Byte {
    bleSettings = 1,
    bleIRName = 2,
    blePresetChunk = 3,
    blePresetName = 4,
    blePresetDownloadChunk = 6,
    bleDeviceInfo = 7,
    bleUSBBusy = 0x80,
    blePasswordRequest = 0x81,
};

inline constexpr int kBleChunkSize = 128;
inline constexpr int kBleChunks = kPresetSize / kBleChunkSize;  // 8
inline constexpr int kBleVersionLength = 16;
inline constexpr int kBleSerialLength = 12;
// The waiting screen's progress: 1 at the gate, +1 per IR name and per preset name but the last.
inline constexpr int kBleProgressMax = 1 + kIRSlotCount + kPresetCount;  // 329
inline constexpr int kBleMtu = 185;  // a preset chunk message is 131 bytes
inline constexpr int kBleLongestMessage = 3 + kBleChunkSize;  // what a notification must be able to carry
inline constexpr int kBleAttHeader = 3;  // an MTU carries this much less of a notification's value

// One message from the unit after its layout was checked; `data` points into
// the received bytes (the name, chunk or settings bytes).
struct BleMessage {
    BleMessageType type{};
    Byte index = 0;  // IR slot, preset number (names, downloads)
    Byte chunk = 0;  // preset chunk 0..7
    std::span<const Byte> data;
};

// Nothing for a message that is short, out of range or of a type the editor ignores.
std::optional<BleMessage> parseBleMessage(std::span<const Byte> value);

// The fewest bytes a message of `type` must have; 0 for a type the editor ignores.
std::size_t bleLayoutLength(Byte type);

// Why the link ended, for the waiting screen.
std::string bleMtuTooSmallText(int mtu);
std::string bleMalformedAnswerText(std::size_t length, std::size_t layoutLength);

// Messages to the unit, each exactly as long as the unit expects.
namespace blemsg {
BleBytes reqDeviceInfo();                      // 7, 10, 20
BleBytes reqSettings();                        // 1, 10, 20
BleBytes reqIRName(Byte slot);                 // 2, n
BleBytes reqFirstPresetChunk(Byte preset);     // 3, p (chunk 0)
BleBytes reqPresetChunk(Byte preset, Byte chunk);  // 3, p, c
BleBytes reqPresetName(Byte preset);           // 4, n
BleBytes selectPreset(Byte preset);            // 5, p, 1
BleBytes reqPresetDownload(Byte preset, Byte chunk);  // 6, p, c
BleBytes password(std::int32_t pin);           // 0x81, the PIN little-endian, as typed
}  // namespace blemsg

// What handling one message led to, for the link task.
enum class BleStep {
    Dropped,            // ignored type, or not expected before the gate
    Malformed,          // a known type, but short or out of range: see lastMalformed()
    Requested,          // stored; the next request went out (an answer is due)
    Refused,            // firmware too old; nothing more is asked
    Completed,          // read-out done: editor shown, PoolReady set
    Downloaded,         // a preset download done: it is current, PoolReady set
    Reread,             // settings read again after a reset: taken, shown
    UsbBusy,            // the unit is linked over USB elsewhere (the task shows the notice)
    PasswordRequested,  // the unit wants the password
    GattError,          // the central reported an error with the value
};

class BleReadout {
public:
    BleReadout(LinkState& state, BleWriter& writer, LinkUi& ui) : state_(state), writer_(writer), ui_(ui) {}

    // A new link: nothing is accepted but the device information (and the
    // unit's busy and password answers) until the gate has passed.
    void reset();
    // Handles one received value; runs the screen steps through the LinkUi.
    BleStep handle(std::span<const Byte> value, int gattStatus = 0);

    bool gatePassed() const { return gatePassed_; }
    // The next settings message answers a re-read after a reset: it replaces
    // Settings and SettingsSent and nothing more (no IR names, no presets).
    void expectSettingsReread() { settingsReread_ = true; }
    // After a reset of presets: asks for the names of presets `first` to
    // `last` again; once the last is in, the preset list shows them.
    void rereadNames(Byte first, Byte last);
    // A message that answers nothing the editor asked: what it carries goes
    // into the images as its type says (never over an edit that is not sent
    // yet), and nothing is written to the unit.
    void handleUnasked(const BleMessage& m);
    // What the last Malformed step saw: the value's length and its layout's.
    struct Malformed {
        std::size_t length = 0;
        std::size_t layoutLength = 0;
    };
    Malformed lastMalformed() const { return lastMalformed_; }

    static const char* usbBusyText();
    static const char* gattErrorText();

private:
    BleStep deviceInfo(const BleMessage& m);
    BleStep settings(const BleMessage& m);
    BleStep irName(const BleMessage& m);
    BleStep presetChunk(const BleMessage& m);
    BleStep presetName(const BleMessage& m);
    BleStep downloadChunk(const BleMessage& m);
    // Makes CurPresetNo current on both sides and hands the link to the task.
    void takeCurrentPreset();
    void progress();

    LinkState& state_;
    BleWriter& writer_;
    LinkUi& ui_;
    bool gatePassed_ = false;
    bool settingsReread_ = false;
    std::optional<Byte> namesRereadLast_;  // the last name of a re-read after a reset
    int progress_ = 0;
    Malformed lastMalformed_;
};

}  // namespace irr::link
