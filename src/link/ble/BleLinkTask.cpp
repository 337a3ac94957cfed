#include "link/ble/BleLinkTask.h"

#include "link/frames/ChangeDetector.h"
#include "link/frames/FrameCommands.h"

#include <algorithm>

namespace irr::link {

namespace {
// A unit that floods notifications faster than the task takes them loses the
// excess instead of growing the queue without end.
constexpr std::size_t kInboxLimit = 4096;
// A malformed answer is asked for once more before the link is ended.
constexpr int kResendsAfterMalformed = 1;
}  // namespace

BleLinkTask::BleLinkTask(LinkState& state, BleCentral& central, LinkUi& ui, const Timing& timing)
    : state_(state), central_(central), ui_(ui), timing_(timing), sender_(state, nullptr, this), readout_(state, *this, ui)
{
    // An edit, a queued command or the stop ends this task's wait at once.
    wakeListener_ = state_.addWakeListener([this] {
        {
            std::lock_guard lock(inboxMutex_);
            workSignalled_ = true;
        }
        inboxWake_.notify_all();
    });
}

BleLinkTask::~BleLinkTask()
{
    state_.removeWakeListener(wakeListener_);
    central_.setEvents(nullptr);
}

std::optional<BleCharacteristicRef> BleLinkTask::findCharacteristic(const std::vector<BleServiceInfo>& services)
{
    for (std::size_t s = 0; s < services.size(); ++s) {
        const auto& chars = services[s].characteristics;
        for (std::size_t c = 0; c < chars.size(); ++c)
            if (chars[c].uuid.data1() == kBleCharacteristicUuid)
                return BleCharacteristicRef{static_cast<int>(s), static_cast<int>(c)};
    }
    return std::nullopt;
}

// --- events of the central --------------------------------------------------

void BleLinkTask::onBleValue(std::vector<std::uint8_t> value, int gattStatus)
{
    {
        std::lock_guard lock(inboxMutex_);
        if (inbox_.size() >= kInboxLimit)
            return;
        inbox_.push_back(InboxItem{false, std::move(value), gattStatus});
    }
    inboxWake_.notify_all();
}

void BleLinkTask::onBleDisconnected()
{
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back(InboxItem{true, {}, 0});
    }
    inboxWake_.notify_all();
}

void BleLinkTask::waitForEvent(Millis d, bool orWork)
{
    // Slices so that a stop set without a wake is seen in time.
    const auto deadline = Clock::now() + d;
    std::unique_lock lock(inboxMutex_);
    while (inbox_.empty() && !stopping() && !(orWork && workSignalled_) &&
           !searchNow_.load(std::memory_order_acquire)) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        inboxWake_.wait_until(lock, std::min<Clock::time_point>(deadline, now + LinkState::kStopSlice));
    }
    workSignalled_ = false;
}

// --- writes -------------------------------------------------------------------

void BleLinkTask::rememberRequest(std::span<const std::uint8_t> message)
{
    std::lock_guard lock(inboxMutex_);
    lastRequest_.assign(message.begin(), message.end());
}

bool BleLinkTask::writeFrame(std::span<const std::uint8_t> frame)
{
    if (!linkUp())
        return false;
    if (!frame.empty() && frame[0] != 0)
        rememberRequest(frame);  // a read-out request (an edit's frame starts with 0)
    return central_.write(frame);
}

void BleLinkTask::expectAnswer()
{
    std::lock_guard lock(inboxMutex_);
    answerDue_ = Clock::now() + timing_.bleReply;
}

bool BleLinkTask::writeMessage(const BleBytes& message, bool answerExpected, bool resendable)
{
    if (!linkUp())
        return false;
    if (answerExpected)
        expectAnswer();
    if (resendable)
        rememberRequest(message);
    return central_.write(message);
}

void BleLinkTask::searchNow()
{
    searchNow_.store(true, std::memory_order_release);
    inboxWake_.notify_all();
}

bool BleLinkTask::sendPassword(std::int32_t pin)
{
    // The unit answers with its device information or asks again. The
    // buffer is wiped once written, so the PIN stays in no memory of ours.
    BleBytes message = blemsg::password(pin);
    const bool sent = writeMessage(message, true, false);
    std::fill(message.begin(), message.end(), Byte{0});
    return sent;
}

bool BleLinkTask::requestPresetDownload(Byte preset)
{
    if (preset >= kPresetCount)
        return false;
    state_.withImages([preset](LinkImages& images) { images.PresetDownload = preset; });
    if (writeMessage(blemsg::reqPresetDownload(preset, 0), true))
        return true;
    state_.withImages([preset](LinkImages& images) {
        if (images.PresetDownload == preset)
            images.PresetDownload = -1;
    });
    return false;
}

bool BleLinkTask::sendSelectPreset(Byte preset)
{
    if (preset >= kPresetCount)
        return false;
    // A download still on its way is no longer what the player wants.
    state_.withImages([](LinkImages& images) { images.PresetDownload = -1; });
    return writeMessage(blemsg::selectPreset(preset), false);
}

void BleLinkTask::rereadAfterReset(const Command& cmd)
{
    // The unit has its defaults now. The reset presets count as not loaded
    // (they are downloaded again when selected) and the current one, or the
    // settings, are asked for at once, so no edit sends the old values back.
    if (cmd.number == pcResetSettings) {
        readout_.expectSettingsReread();
        writeMessage(blemsg::reqSettings(), true);
        return;
    }
    if (cmd.number != pcResetPreset && cmd.number != pcResetAllPresets)
        return;
    const Byte reset = cmd.CmdArg1();
    const std::optional<Byte> current = state_.withImages([&](LinkImages& images) -> std::optional<Byte> {
        for (int n = 0; n < kPresetCount; ++n)
            if (cmd.number == pcResetAllPresets || n == reset)
                images.PresetBank[static_cast<std::size_t>(n)].General.Version = 0;
        if (cmd.number == pcResetPreset && reset != images.CurPresetNo)
            return std::nullopt;
        return images.CurPresetNo;
    });
    if (current)
        requestPresetDownload(*current);
}

// --- the link -----------------------------------------------------------------

bool BleLinkTask::mayBeTheUnit(const BlePeer& peer) const
{
    if (peer.services.empty())
        return !notTheUnit_.contains(peer.address);
    return std::find(peer.services.begin(), peer.services.end(), kBleServiceUuid) != peer.services.end();
}

void BleLinkTask::dropLink(bool showSplash)
{
    const bool wasUp = linkUp_.exchange(false, std::memory_order_acq_rel);
    central_.disconnect();
    {
        std::lock_guard lock(inboxMutex_);
        answerDue_.reset();
        inbox_.clear();
    }
    readout_.reset();
    malformedAnswers_ = 0;
    resends_ = 0;
    if (wasUp && state_.connState() == connBle)
        state_.setConnState(connNone);  // also clears the queue and hands PoolReady back
    state_.BLEScanStarted.store(false, std::memory_order_release);
    if (wasUp && showSplash)
        ui_.showSplash();
}

void BleLinkTask::backOff()
{
    retryDelay_ = retryDelay_.count() == 0 ? timing_.bleRetryFirst : std::min(retryDelay_ * 2, timing_.bleRetryMax);
    retryAt_ = Clock::now() + retryDelay_;
}

void BleLinkTask::endRefused(const std::function<void()>& notice)
{
    dropLink(true);
    notice();
    backOff();
}

BleLinkTask::ConnectResult BleLinkTask::connectTo(const BlePeer& peer)
{
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.clear();  // nothing of an earlier link may reach this one
        answerDue_.reset();
    }
    const std::optional<std::vector<BleServiceInfo>> services = central_.connect(peer, timing_.bleConnect, state_.StopThreads);
    if (!services)
        return ConnectResult::PeerUnusable;
    const auto fail = [this](ConnectResult r) {
        central_.disconnect();
        return r;
    };
    if (stopping())
        return fail(ConnectResult::Abandoned);
    // A device that only advertised the service but does not offer it is not the unit.
    const bool hasService = std::any_of(services->begin(), services->end(),
                                        [](const BleServiceInfo& s) { return s.uuid == kBleServiceUuid; });
    const std::optional<BleCharacteristicRef> ref = findCharacteristic(*services);
    if (!hasService && peer.services.empty())
        notTheUnit_.insert(peer.address);
    if (!hasService || !ref)
        return fail(ConnectResult::PeerUnusable);
    if (!central_.subscribe(*ref, timing_.bleConnect, state_.StopThreads))
        return fail(ConnectResult::PeerUnusable);
    const int mtu = central_.requestMtu(kBleMtu);
    state_.pause(timing_.bleSettle);
    if (stopping())
        return fail(ConnectResult::Abandoned);
    // A preset chunk is the longest message; a link that cannot carry it would
    // break every read-out half-way. An MTU the stack does not tell is checked
    // by the answers' lengths instead (see answerOverdue()).
    if (mtu > 0 && mtu - kBleAttHeader < kBleLongestMessage) {
        endRefused([this, mtu] { ui_.showBleLinkEnded(bleMtuTooSmallText(mtu)); });
        return ConnectResult::Refused;
    }
    // The link is ours only when USB did not come up meanwhile. Nobody but this
    // task serves while ConnState is 2, so PoolReady is cleared right after.
    if (!state_.claimLink(connBle))
        return fail(ConnectResult::Abandoned);
    state_.PoolReady.store(false, std::memory_order_release);
    readout_.reset();
    peerAddress_ = peer.address;
    linkUp_.store(true, std::memory_order_release);
    writeMessage(blemsg::reqDeviceInfo(), true);
    return ConnectResult::Linked;
}

void BleLinkTask::search()
{
    // With the adapter off nothing is started and BLEScanStarted stays clear,
    // so the next pass asks again.
    const bool on = central_.adapterOn();
    if (adapterOn_ != on) {
        adapterOn_ = on;
        ui_.showBluetoothPower(on);
    }
    if (!on)
        return;
    state_.BLEScanStarted.store(true, std::memory_order_release);
    std::vector<BlePeer> found
        = central_.discover(BleDiscoveryFilter{kBleServiceUuid}, timing_.bleDiscovery, state_.StopThreads);
    // The central filters already; a peer that slipped through is still not used.
    std::erase_if(found, [this](const BlePeer& p) { return !mayBeTheUnit(p); });
    // Those that advertise the service first; the others only show it once connected.
    std::stable_partition(found.begin(), found.end(), [](const BlePeer& p) { return !p.services.empty(); });
    if (found.empty() || state_.connState() != connNone || stopping()) {
        state_.BLEScanStarted.store(false, std::memory_order_release);
        return;
    }
    // The first device found, passing over those that did not turn out to be
    // the unit as long as another one is there.
    auto pick = std::find_if(found.begin(), found.end(), [this](const BlePeer& p) { return !unusable_.contains(p.address); });
    if (pick == found.end()) {
        unusable_.clear();
        pick = found.begin();
    }
    const ConnectResult r = connectTo(*pick);
    if (r == ConnectResult::PeerUnusable)
        unusable_.insert(pick->address);
    if (r != ConnectResult::Linked)
        state_.BLEScanStarted.store(false, std::memory_order_release);
}

void BleLinkTask::handleValue(const InboxItem& item)
{
    const BleStep step = readout_.handle(item.value, item.gattStatus);
    if (step != BleStep::Malformed && step != BleStep::Dropped && step != BleStep::GattError) {
        malformedAnswers_ = 0;
        resends_ = 0;
    }
    switch (step) {
    case BleStep::Requested:
        expectAnswer();
        break;
    case BleStep::Completed:
        retryDelay_ = Millis{0};  // the unit takes the link again: no more waiting after a refusal
        [[fallthrough]];
    case BleStep::Downloaded:
    case BleStep::Reread:
    case BleStep::Refused:            // the link stays; nothing more is asked
    case BleStep::PasswordRequested:  // the player types; no time-out
    {
        std::lock_guard lock(inboxMutex_);
        answerDue_.reset();
        break;
    }
    case BleStep::UsbBusy:
        // The unit serves USB elsewhere (also while the editor is shown):
        // holding its Bluetooth link would keep our own USB task idle, and a
        // read-out would overwrite the player's edits. The waiting screen
        // shows the notice until the next try, which waits longer each time.
        endRefused([this] { ui_.showBleUsbBusy(BleReadout::usbBusyText()); });
        break;
    case BleStep::Malformed:
        ++malformedAnswers_;
        break;  // the answer that is due may still come whole
    case BleStep::GattError:
    case BleStep::Dropped:
        break;  // the answer that is due still has to come
    }
}

void BleLinkTask::answerOverdue()
{
    if (malformedAnswers_ == 0) {
        // A unit that stopped answering (or a device that is not the unit and
        // never answered) ends the link; the search goes on.
        if (!readout_.gatePassed())
            unusable_.insert(peerAddress_);
        dropLink(true);
        return;
    }
    if (resends_ < kResendsAfterMalformed) {
        ++resends_;
        malformedAnswers_ = 0;
        BleBytes again;
        {
            std::lock_guard lock(inboxMutex_);
            again = lastRequest_;
        }
        writeMessage(again, true);
        return;
    }
    // The same request answered malformed again: a link that cuts long
    // messages (a small MTU the stack did not tell) or a unit that sends
    // nonsense. Asking on would loop; the player learns why instead.
    const BleReadout::Malformed m = readout_.lastMalformed();
    endRefused([this, m] { ui_.showBleLinkEnded(bleMalformedAnswerText(m.length, m.layoutLength)); });
}

void BleLinkTask::drainInbox()
{
    for (;;) {
        InboxItem item;
        {
            std::lock_guard lock(inboxMutex_);
            if (inbox_.empty())
                return;
            item = std::move(inbox_.front());
            inbox_.pop_front();
        }
        if (!linkUp())
            continue;  // left over from a link that is gone
        if (item.disconnected) {
            dropLink(true);
            continue;
        }
        handleValue(item);
        if (stopping())
            return;
    }
}

void BleLinkTask::servePass()
{
    std::optional<Command> taken = state_.beginPass();
    if (!taken)
        return;
    const Command& cmd = *taken;
    FrameSources sources;
    std::uint32_t number = cmd.number;
    if (number == pcNone) {
        DetectedChange change = ChangeDetector::detect(state_);
        number = change.command;
        sources = change.sources;
    } else if (servedOverBle(number)) {
        sources = state_.withImages([](const LinkImages& images) { return FrameSources::of(images); });
    } else {
        number = pcNone;  // IR jobs, firmware, backup, goodbye: USB only
    }
    if (number != pcNone) {
        const Command serving = cmd.number == pcNone ? Command::make(number) : cmd;
        const Byte flag = state_.BlockFrameFlag.load(std::memory_order_acquire);
        for (const Frame& frame : framesForCommand(serving, sources, flag))
            sender_.send(frame);
        rereadAfterReset(serving);
    }
    state_.endPass();
    lastPass_ = Clock::now();
}

void BleLinkTask::run()
{
    central_.setEvents(this);
    while (!stopping()) {
        if (searchNow_.exchange(false, std::memory_order_acq_rel))
            retryAt_.reset();
        drainInbox();
        if (stopping())
            break;
        if (linkUp() && state_.connState() != connBle)
            dropLink(false);  // the link was ended elsewhere (the waiting screen)

        const Byte conn = state_.connState();
        if (conn == connUsb) {
            waitForEvent(timing_.bleWhileUsb);
            continue;
        }
        if (conn == connNone) {
            if (retryAt_ && Clock::now() < *retryAt_) {
                const auto left = std::chrono::duration_cast<Millis>(*retryAt_ - Clock::now()) + Millis{1};
                waitForEvent(std::min(timing_.bleSearch, left));
                continue;
            }
            retryAt_.reset();
            if (!state_.BLEScanStarted.load(std::memory_order_acquire))
                search();
            if (!linkUp())
                waitForEvent(timing_.bleSearch);
            continue;
        }

        if (!linkUp()) {
            waitForEvent(timing_.bleSearch);  // not ours to serve
            continue;
        }
        bool overdue = false;
        {
            std::lock_guard lock(inboxMutex_);
            overdue = answerDue_ && Clock::now() >= *answerDue_;
        }
        if (overdue) {
            answerOverdue();
            continue;
        }
        const auto sinceLastPass = Clock::now() - lastPass_;
        if (sinceLastPass < timing_.afterPass) {
            waitForEvent(std::chrono::duration_cast<Millis>(timing_.afterPass - sinceLastPass) + Millis{1});
            continue;
        }
        if (!state_.PoolReady.load(std::memory_order_acquire)) {
            // The read-out owns the link: its answers are what we wait for.
            waitForEvent(timing_.afterPass);
            continue;
        }
        if (!state_.workWaiting(true)) {
            // Idle: until an edit, a command, a value of the unit or the stop;
            // an answer that is due bounds the wait.
            Millis wait = timing_.bleSearch;
            {
                std::lock_guard lock(inboxMutex_);
                if (answerDue_)
                    wait = std::min(wait, std::chrono::ceil<Millis>(*answerDue_ - Clock::now()) + Millis{1});
            }
            waitForEvent(std::max(wait, Millis{1}), true);
            continue;
        }
        // A handler writes its block in several steps: let it finish first.
        if (!state_.hasPendingCommands())
            waitForEvent(timing_.editSettle);
        servePass();
    }
    if (linkUp())
        dropLink(false);
    central_.setEvents(nullptr);
}

}  // namespace irr::link
