#pragma once
// The Bluetooth LE link task: while no link is up it looks for the unit
// (discovery filtered on the unit's service, whatever name the device
// advertises), connects to the first device that offers the unit's
// characteristic, subscribes to it and starts the
// read-out; the unit's answers drive the read-out on this task's thread. Once
// the read-out has ended it sends every change of the preset and settings
// images and serves the preset and parameter commands, one pass at a time, as
// the USB task does; commands that need USB are dropped. It idles while the
// unit is linked over USB.
//
// run() is the whole task; the window starts it on a thread of its own and
// joins it at close after requestStop(). No wait is unbounded: discovery,
// connection and every answer of the read-out have their time-outs.

#include "link/ble/BleAnswers.h"
#include "link/ble/BleReadout.h"
#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/core/Timing.h"
#include "link/frames/BleWriter.h"
#include "link/frames/FrameSender.h"
#include "link/transport/BleCentral.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace irr::link {

inline constexpr BleUuid kBleServiceUuid{0x0000FFE0};                  // 0000FFE0-0000-1000-8000-00805F9B34FB
inline constexpr std::uint32_t kBleCharacteristicUuid = 0x0000FFE1;  // only the first 32-bit field is compared

class BleLinkTask final : private BleEvents, private BleWriter {
public:
    BleLinkTask(LinkState& state, BleCentral& central, LinkUi& ui, const Timing& timing = Timing{});
    ~BleLinkTask() override;
    BleLinkTask(const BleLinkTask&) = delete;
    BleLinkTask& operator=(const BleLinkTask&) = delete;

    // Runs until StopThreads is set; drops the link before it returns.
    void run();

    // Calls of the window (any thread). Each returns false when no Bluetooth LE
    // link is up. The PIN goes to the unit as typed and is kept nowhere.
    bool sendPassword(std::int32_t pin);
    // Starts the download of a preset the bank does not hold yet; its last
    // chunk makes it current (CurPresetNo is set by the caller first).
    bool requestPresetDownload(Byte preset);
    // Makes a loaded preset current on the unit.
    bool sendSelectPreset(Byte preset);

    // The player asks to look for the unit now: a wait after a refusal ends,
    // and devices passed over as not the unit are tried again.
    void searchNow();

    bool linkUp() const { return linkUp_.load(std::memory_order_acquire); }

    // The first characteristic 0xFFE1, walking the services and their
    // characteristics in order; nothing when there is none.
    static std::optional<BleCharacteristicRef> findCharacteristic(const std::vector<BleServiceInfo>& services);

private:
    using Clock = std::chrono::steady_clock;

    struct InboxItem {
        bool disconnected = false;
        std::vector<Byte> value;
        int gattStatus = 0;
    };

    enum class ConnectResult { Linked, PeerUnusable, Refused, Abandoned };

    // BleEvents: on the central's thread; queued for this task.
    void onBleValue(std::vector<std::uint8_t> value, int gattStatus) override;
    void onBleDisconnected() override;
    // BleWriter: the frame writers and the read-out write through here.
    bool writeFrame(std::span<const std::uint8_t> frame) override;

    bool stopping() const { return state_.StopThreads.load(std::memory_order_acquire); }
    // `resendable`: written again when its answer comes cut or wrong (never the password).
    bool writeMessage(const BleBytes& message, bool resendable = true);
    // A request went out: its answer is now due (and no longer a duplicate).
    void noteRequest(std::span<const std::uint8_t> message, bool resendable);
    void search();
    ConnectResult connectTo(const BlePeer& peer);
    // Advertises the unit's service, or no service at all (checked once connected),
    // and was not found to be something else.
    bool mayBeTheUnit(const BlePeer& peer) const;
    // Ends the link: the central's link dropped, ConnState 0, the search goes on.
    void dropLink(bool showSplash);
    // The unit refused the link or it cannot work: the link is ended, `notice`
    // shows why, and the next search waits longer each time (see backOff()).
    void endRefused(const std::function<void()>& notice);
    void backOff();
    // A device that took the link and never answered: after a few such tries it
    // counts as not the unit until the player searches again.
    void silentPeer();
    // An answer is overdue: asked again after a cut or wrong one, else the link ends.
    void answerOverdue();
    void drainInbox();
    void handleValue(const InboxItem& item);
    // An answer came that cannot be the one asked for: dropped; the request is
    // asked again soon (see answerOverdue()).
    void badAnswer(std::size_t length = 0, std::size_t layoutLength = 0, std::optional<BleAnswerKey> got = {});
    std::optional<Clock::time_point> earliestDue() const;  // under inboxMutex_
    // Waits up to `d` for an event of the central (or the stop; with `orWork`
    // also for an edit or a queued command).
    void waitForEvent(Millis d, bool orWork = false);
    void servePass();
    void rereadAfterReset(const Command& cmd);

    LinkState& state_;
    BleCentral& central_;
    LinkUi& ui_;
    const Timing timing_;

    FrameSender sender_;
    BleReadout readout_;
    std::atomic<bool> linkUp_{false};
    std::string peerAddress_;
    std::set<std::string> unusable_;  // peers that offered no unit; passed over while others are found
    // Peers that advertised no service and, once connected, did not offer the
    // unit's, and peers that never answered a few times: not connected again
    // until the player searches again.
    std::set<std::string> notTheUnit_;
    std::map<std::string, int> silentTries_;
    Clock::time_point lastPass_{};

    // Waiting after a refusal: none until the first, then doubling up to a bound.
    Millis retryDelay_{0};
    std::optional<Clock::time_point> retryAt_;
    std::atomic<bool> searchNow_{false};
    std::optional<bool> adapterOn_;  // as last told to the window

    // Answers that could not be taken (cut, out of range, not the one asked)
    // since the last good one, the last of them, and how often the due
    // request went out again.
    int badAnswers_ = 0;
    struct BadAnswer {
        std::size_t length = 0;
        std::size_t layoutLength = 0;
        std::optional<BleAnswerKey> got;  // a whole answer to another request
        std::optional<BleAnswerKey> asked;
    } lastBad_;
    int resends_ = 0;

    // A request whose answer is due.
    struct Outstanding {
        BleAnswerKey key;
        BleBytes request;  // empty when it may not be written again
        Clock::time_point due;
        std::uint64_t asked = 0;  // order of the writes
    };

    std::mutex inboxMutex_;
    std::condition_variable inboxWake_;
    std::deque<InboxItem> inbox_;
    std::vector<Outstanding> outstanding_;  // under inboxMutex_
    std::set<BleAnswerKey> taken_;          // under inboxMutex_: answered since asked last
    std::uint64_t requestsWritten_ = 0;     // under inboxMutex_
    int wakeListener_ = 0;
    bool workSignalled_ = false;  // under inboxMutex_: LinkState woke us
};

}  // namespace irr::link
