#pragma once
// Reading a freshly connected unit out over USB: settings and version texts,
// the firmware gate, the 200 IR names, the 128 presets block by block and the
// program-change map; then the start preset becomes current on both sides.
//
// Everything is read into a copy of the images and taken over only when the
// whole read-out succeeded, so a unit that stops answering (or is unplugged)
// half-way never opens the editor with a bank that is part old, part new.

#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/core/Timing.h"
#include "link/frames/FrameSender.h"
#include "link/usb/HidExchange.h"

#include <array>
#include <string>
#include <vector>

namespace irr::link {

// The waiting screen's progress: 1 at the gate, then 1..128 as presets arrive.
inline constexpr int kReadoutProgressMax = 130;

// 1 settings + 200 names + 128 x 16 blocks + 2 map halves.
inline constexpr int kReadoutExchanges = 1 + kIRSlotCount + kPresetCount * kPresetBlocks + 2;

enum class ReadoutResult {
    Completed,  // images taken over, select frame sent, editor shown
    Refused,    // firmware too old; the refusal is on the waiting screen
    Failed,     // a read failed; said so on the waiting screen, images untouched
    Stopped,    // the program is closing; nothing shown, images untouched
};

class UsbReadout {
public:
    UsbReadout(LinkState& state, HidExchange& hid, FrameSender& sender, LinkUi& ui, const Timing& timing)
        : state_(state), hid_(hid), sender_(sender), ui_(ui), timing_(timing)
    {
    }

    ReadoutResult run();

    // The 200 IR slot names into `names`; false at the first failed read.
    bool readIRNames(std::array<IRName, kIRSlotCount>& names);

    // The player asked for the slot names again: a slot whose read fails
    // keeps its name and the others are read on; the names read are taken,
    // the lists refreshed, and the slots that could not be read are named in
    // a message. A unit that stops answering altogether is not waited for
    // slot after slot. The progress goes on the thin bar (0 when done).
    // Returns the slots not read.
    std::vector<int> rereadIRNames();
    // What the message says: which slots kept their old names, how many were
    // read again, and whether the unit fell silent before the last ones.
    static std::string unreadSlotsText(const std::vector<int>& slots, bool unitFellSilent = false);

    // After the unit reset them: preset n, all 128 presets (progress on the
    // thin bar) or the settings with the program-change map are read again
    // and taken into the images, then the window shows them. Nothing is taken
    // when a read fails; the failure screen says so, and the caller sends the
    // unit nothing more until it is read out anew.
    bool rereadPreset(Byte n);
    bool rereadAllPresets();
    bool rereadSettings();

    static const char* failureText();

private:
    bool stopping() const { return state_.StopThreads.load(std::memory_order_acquire); }
    // One exchange, tried a second time when the first gets no whole reply: a
    // single lost report must not cost the whole read-out.
    bool exchange(const Frame& request, Reply& reply, Millis timeout);
    bool rereadFailed(const char* what);
    bool readIRName(int slot, IRName& into);
    bool readSettings(LinkImages& staged);
    bool readPreset(Byte preset, TPresetConfig& into);
    bool readPCMap(TGlobalConfig& settings);
    ReadoutResult fail();

    LinkState& state_;
    HidExchange& hid_;
    FrameSender& sender_;
    LinkUi& ui_;
    const Timing& timing_;
};

}  // namespace irr::link
