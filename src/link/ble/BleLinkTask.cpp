#include "link/ble/BleLinkTask.h"

#include "link/frames/ChangeDetector.h"
#include "link/frames/FrameCommands.h"

#include <algorithm>

namespace irr::link {

namespace {
// A unit that floods notifications faster than the task takes them loses the
// excess instead of growing the queue without end.
constexpr std::size_t kInboxLimit = 4096;
// A cut or wrong answer is asked for once more before the link is ended.
constexpr int kResendsAfterBadAnswer = 1;
// A device that took the link this many times and never answered is not the unit.
constexpr int kSilentTriesBeforeNotTheUnit = 3;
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

void BleLinkTask::noteRequest(std::span<const std::uint8_t> message, bool resendable)
{
    // Edits' frames (first byte 0) and the preset select are not answered.
    const std::optional<BleAnswerKey> key = bleAnswerFor(message);
    if (!key)
        return;
    std::lock_guard lock(inboxMutex_);
    taken_.erase(*key);
    const auto due = Clock::now() + timing_.bleReply;
    BleBytes request = resendable ? BleBytes(message.begin(), message.end()) : BleBytes{};
    const std::uint64_t asked = ++requestsWritten_;
    for (Outstanding& o : outstanding_) {
        if (o.key == *key) {
            o.request = std::move(request);
            o.due = due;
            o.asked = asked;
            return;
        }
    }
    outstanding_.push_back(Outstanding{*key, std::move(request), due, asked});
}

std::optional<BleLinkTask::Clock::time_point> BleLinkTask::earliestDue() const
{
    std::optional<Clock::time_point> earliest;
    for (const Outstanding& o : outstanding_)
        if (!earliest || o.due < *earliest)
            earliest = o.due;
    return earliest;
}

bool BleLinkTask::writeFrame(std::span<const std::uint8_t> frame)
{
    if (!linkUp())
        return false;
    // Noted before the write: the answer may come before write() returns.
    noteRequest(frame, true);
    return central_.write(frame);
}

bool BleLinkTask::writeMessage(const BleBytes& message, bool resendable)
{
    if (!linkUp())
        return false;
    noteRequest(message, resendable);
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
    const bool sent = writeMessage(message, false);
    std::fill(message.begin(), message.end(), Byte{0});
    return sent;
}

bool BleLinkTask::requestPresetDownload(Byte preset)
{
    if (preset >= kPresetCount)
        return false;
    state_.withImages([preset](LinkImages& images) { images.PresetDownload = preset; });
    if (writeMessage(blemsg::reqPresetDownload(preset, 0)))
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
    return writeMessage(blemsg::selectPreset(preset));
}

void BleLinkTask::rereadAfterReset(const Command& cmd)
{
    // The unit has its defaults now. The reset presets count as not loaded
    // (they are downloaded again when selected) and the current one, or the
    // settings, are asked for at once, so no edit sends the old values back.
    if (cmd.number == pcResetSettings) {
        readout_.expectSettingsReread();
        writeMessage(blemsg::reqSettings());
        return;
    }
    if (cmd.number != pcResetPreset && cmd.number != pcResetAllPresets)
        return;
    const Byte reset = cmd.CmdArg1();
    if (cmd.number == pcResetPreset && reset >= kPresetCount)
        return;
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
    // The names too, so the preset list shows the factory names as over USB.
    if (cmd.number == pcResetAllPresets)
        readout_.rereadNames(0, kPresetCount - 1);
    else
        readout_.rereadNames(reset, reset);
}

// --- the link -----------------------------------------------------------------

bool BleLinkTask::mayBeTheUnit(const BlePeer& peer) const
{
    if (notTheUnit_.contains(peer.address))
        return false;
    if (peer.services.empty())
        return true;
    return std::find(peer.services.begin(), peer.services.end(), kBleServiceUuid) != peer.services.end();
}

void BleLinkTask::dropLink(bool showSplash)
{
    const bool wasUp = linkUp_.exchange(false, std::memory_order_acq_rel);
    central_.disconnect();
    {
        std::lock_guard lock(inboxMutex_);
        outstanding_.clear();
        taken_.clear();
        inbox_.clear();
    }
    readout_.reset();
    badAnswers_ = 0;
    lastBad_ = {};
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
        outstanding_.clear();
        taken_.clear();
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
    writeMessage(blemsg::reqDeviceInfo());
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

void BleLinkTask::badAnswer(std::size_t length, std::size_t layoutLength, std::optional<BleAnswerKey> got)
{
    std::lock_guard lock(inboxMutex_);
    ++badAnswers_;
    lastBad_ = BadAnswer{length, layoutLength, got, {}};
    if (!outstanding_.empty())
        lastBad_.asked = outstanding_.front().key;
    // The whole answer, if it comes at all, follows at once: no need to wait
    // out the full time-out before asking again.
    const auto soon = Clock::now() + timing_.bleAnswerGrace;
    for (Outstanding& o : outstanding_)
        o.due = std::min(o.due, soon);
}

void BleLinkTask::handleValue(const InboxItem& item)
{
    const std::optional<BleMessage> message
        = item.gattStatus == 0 ? parseBleMessage(item.value) : std::optional<BleMessage>{};
    if (message && !bleUnitInitiated(message->type)) {
        const BleAnswerKey key = bleKeyOf(*message);
        BleAnswerFit fit = BleAnswerFit::Unasked;
        {
            std::lock_guard lock(inboxMutex_);
            const auto due = std::find_if(outstanding_.begin(), outstanding_.end(),
                                          [&](const Outstanding& o) { return o.key == key; });
            if (due != outstanding_.end()) {
                fit = BleAnswerFit::Asked;
                outstanding_.erase(due);
                taken_.insert(key);
            } else if (!outstanding_.empty()) {
                fit = taken_.contains(key) ? BleAnswerFit::Duplicate : BleAnswerFit::Wrong;
            }
        }
        switch (fit) {
        case BleAnswerFit::Asked: break;
        case BleAnswerFit::Duplicate:
            // Its request was answered already; the answer that is due still comes.
            return;
        case BleAnswerFit::Wrong:
            // Never stored as the one asked for: it would put another chunk,
            // name or slot in its place.
            badAnswer(item.value.size(), 0, key);
            return;
        case BleAnswerFit::Unasked:
            readout_.handleUnasked(*message);
            return;
        }
    }
    // Requests written from here on (the player's password, typed while this
    // message is handled) are not what it answers.
    std::uint64_t writtenBefore = 0;
    {
        std::lock_guard lock(inboxMutex_);
        writtenBefore = requestsWritten_;
    }
    const BleStep step = readout_.handle(item.value, item.gattStatus);
    if (step != BleStep::Malformed && step != BleStep::Dropped && step != BleStep::GattError) {
        badAnswers_ = 0;
        resends_ = 0;
    }
    switch (step) {
    case BleStep::Completed:
        retryDelay_ = Millis{0};  // the unit takes the link again: no more waiting after a refusal
        silentTries_.erase(peerAddress_);
        break;
    case BleStep::Requested:
    case BleStep::Downloaded:
    case BleStep::Reread:
        break;
    case BleStep::Refused:            // the link stays; nothing more is asked
    case BleStep::PasswordRequested:  // the player types; no time-out
    {
        std::lock_guard lock(inboxMutex_);
        std::erase_if(outstanding_, [&](const Outstanding& o) { return o.asked <= writtenBefore; });
        break;
    }
    case BleStep::UsbBusy:
        // The unit serves USB elsewhere (also while the editor is shown):
        // holding its Bluetooth link would keep our own USB task idle, and a
        // read-out would overwrite the player's edits. The waiting screen
        // shows the notice until the next try, which waits longer each time.
        endRefused([this] { ui_.showBleUsbBusy(BleReadout::usbBusyText()); });
        break;
    case BleStep::Malformed: {
        const BleReadout::Malformed m = readout_.lastMalformed();
        bool cutAnswerDue = false;
        if (m.length < m.layoutLength && !item.value.empty()) {
            std::lock_guard lock(inboxMutex_);
            cutAnswerDue = std::any_of(outstanding_.begin(), outstanding_.end(),
                                       [&](const Outstanding& o) { return o.key.type == item.value[0]; });
        }
        if (cutAnswerDue) {
            badAnswer(m.length, m.layoutLength);
        } else {
            ++badAnswers_;  // the answer that is due may still come whole
            lastBad_ = BadAnswer{m.length, m.layoutLength, {}, {}};
        }
        break;
    }
    case BleStep::GattError:
    case BleStep::Dropped:
        break;  // the answer that is due still has to come
    }
}

void BleLinkTask::silentPeer()
{
    if (++silentTries_[peerAddress_] < kSilentTriesBeforeNotTheUnit) {
        unusable_.insert(peerAddress_);
        return;
    }
    // It offers the unit's service but never answers: connecting to it again
    // and again would hold the link state (and keep USB waiting) for nothing.
    notTheUnit_.insert(peerAddress_);
    silentTries_.erase(peerAddress_);
    ui_.showBleLinkEnded("The Bluetooth device " + peerAddress_ + " offers the unit's service but never answered ("
                         + std::to_string(kSilentTriesBeforeNotTheUnit)
                         + " tries). It is passed over until you press SEARCH AGAIN.");
}

void BleLinkTask::answerOverdue()
{
    if (badAnswers_ == 0) {
        // A unit that stopped answering (or a device that is not the unit and
        // never answered) ends the link; the search goes on.
        const bool neverAnswered = !readout_.gatePassed();
        dropLink(true);
        if (neverAnswered)
            silentPeer();
        return;
    }
    BleBytes again;
    {
        std::lock_guard lock(inboxMutex_);
        const auto now = Clock::now();
        for (const Outstanding& o : outstanding_)
            if (o.due <= now && again.empty())
                again = o.request;
    }
    if (resends_ < kResendsAfterBadAnswer && !again.empty()) {
        ++resends_;
        badAnswers_ = 0;
        writeMessage(again);
        return;
    }
    // The same request answered cut or wrong again: a link that cuts long
    // messages (a small MTU the stack did not tell) or a unit that answers
    // something else. Asking on would loop; the player learns why instead.
    const BadAnswer bad = lastBad_;
    const std::string text = bad.got && bad.asked ? bleWrongAnswerText(*bad.asked, *bad.got)
                                                  : bleMalformedAnswerText(bad.length, bad.layoutLength);
    endRefused([this, text] { ui_.showBleLinkEnded(text); });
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
        if (searchNow_.exchange(false, std::memory_order_acq_rel)) {
            retryAt_.reset();
            notTheUnit_.clear();
            silentTries_.clear();
            unusable_.clear();
        }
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
            const auto due = earliestDue();
            overdue = due && Clock::now() >= *due;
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
                if (const auto due = earliestDue())
                    wait = std::min(wait, std::chrono::ceil<Millis>(*due - Clock::now()) + Millis{1});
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
