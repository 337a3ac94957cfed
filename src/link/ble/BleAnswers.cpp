/*
 * Turns requests and received messages into the same kind of key, so that BleLinkTask can match
 * them by plain equality. The task notes bleAnswerFor() before each write and looks up bleKeyOf()
 * when a message arrives. Both must therefore zero the same fields for a type.
 */
#include "link/ble/BleAnswers.h"

namespace irr::link {

std::optional<BleAnswerKey> bleAnswerFor(std::span<const Byte> request)
{
    if (request.empty())
        return std::nullopt;
    // A counter the request is too short to carry reads as 0 instead of running past the span.
    const auto arg = [&request](std::size_t i) { return i < request.size() ? request[i] : Byte{0}; };
    switch (request[0]) {
    case bleDeviceInfo:
    case blePasswordRequest:  // the password is answered with the device information
        return BleAnswerKey{bleDeviceInfo, 0, 0};
    case bleSettings: return BleAnswerKey{bleSettings, 0, 0};
    case bleIRName: return BleAnswerKey{bleIRName, arg(1), 0};
    case blePresetChunk: return BleAnswerKey{blePresetChunk, 0, arg(2)};  // (3, p) asks for chunk 0
    case blePresetName: return BleAnswerKey{blePresetName, arg(1), 0};
    // Both counters count here: bytes {type, 5, 2} wait for chunk 2 of preset 5 and nothing else.
    case blePresetDownloadChunk: return BleAnswerKey{blePresetDownloadChunk, arg(1), arg(2)};
    default: return std::nullopt;
    }
}

BleAnswerKey bleKeyOf(const BleMessage& m)
{
    switch (m.type) {
    case bleIRName:
    case blePresetName: return BleAnswerKey{m.type, m.index, 0};
    case blePresetChunk: return BleAnswerKey{m.type, 0, m.chunk};
    case blePresetDownloadChunk: return BleAnswerKey{m.type, m.index, m.chunk};
    // Matches the zeros bleAnswerFor() sets for device information and settings.
    default: return BleAnswerKey{m.type, 0, 0};
    }
}

// The task hands these to the read-out before any matching, so they never count as a wrong answer.
bool bleUnitInitiated(Byte type) { return type == bleUSBBusy || type == blePasswordRequest; }

std::string bleKeyText(const BleAnswerKey& key)
{
    switch (key.type) {
    case bleDeviceInfo: return "the device information";
    case bleSettings: return "the settings";
    case bleIRName: return "IR name " + std::to_string(key.index);
    case blePresetChunk: return "preset chunk " + std::to_string(key.chunk);
    case blePresetName: return "preset name " + std::to_string(key.index);
    case blePresetDownloadChunk:
        return "chunk " + std::to_string(key.chunk) + " of preset " + std::to_string(key.index);
    // Reachable through the received key, since bleKeyOf() accepts any type.
    default: return "a message of type " + std::to_string(key.type);
    }
}

std::string bleWrongAnswerText(const BleAnswerKey& asked, const BleAnswerKey& got)
{
    return "The unit answered the request for " + bleKeyText(asked) + " with " + bleKeyText(got)
           + ", also when asked again. Nothing of it was stored; the link was ended.";
}

}  // namespace irr::link
