#pragma once
// Which answer each Bluetooth LE request waits for, and how a message from
// the unit stands to the requests that are out. An answer is taken only for a
// request that asked for exactly it (type, slot or preset, chunk); anything
// else must not move the read-out on, or a wrong chunk would be stored as the
// one asked for and a doubled answer would double every request after it.

#include "link/ble/BleReadout.h"

#include <optional>
#include <span>
#include <string>

namespace irr::link {

// What identifies an answer: its type and the counters the request named.
struct BleAnswerKey {
    Byte type = 0;
    Byte index = 0;  // IR slot, preset name number, download preset
    Byte chunk = 0;
    friend bool operator==(const BleAnswerKey&, const BleAnswerKey&) = default;
    friend auto operator<=>(const BleAnswerKey&, const BleAnswerKey&) = default;
};

// The answer a request written to the unit waits for; nothing for a message
// that is not answered (the preset select, an edit's frame).
std::optional<BleAnswerKey> bleAnswerFor(std::span<const Byte> request);
// The key of a received message. The preset byte of a read-out chunk is not
// part of it: such a chunk always belongs to the current preset.
BleAnswerKey bleKeyOf(const BleMessage& m);
// Messages the unit sends of its own accord, whatever was asked.
bool bleUnitInitiated(Byte type);

enum class BleAnswerFit {
    Asked,      // answers a request that is out
    Wrong,      // a request is out, and this is not its answer
    Duplicate,  // a request is out, and this answers one that was answered already
    Unasked,    // no request is out: the unit sent it of its own accord
};

// Why the answers to one request could not be used, for the waiting screen.
std::string bleWrongAnswerText(const BleAnswerKey& asked, const BleAnswerKey& got);
std::string bleKeyText(const BleAnswerKey& key);

}  // namespace irr::link
