/*
 * Plays both ends of a Bluetooth LE link in memory: the central that the link task calls and the
 * unit that answers it. A value passed to write() is recorded, may be held or may drop the link,
 * and otherwise reaches answerRequest(), which builds an answer from the unit's data and queues
 * it. A radio thread takes the queue in order and hands its entries to the registered events
 * object. Link state, test settings and records sit in one Core under one mutex. Values flow to
 * the listener after connect() and then subscribe() have succeeded; until then sendLocked()
 * discards them.
 */
#include "support/SimulatedBleUnit.h"

#include "link/ble/BleLinkTask.h"
#include "link/ble/BleReadout.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace irr::sim {

using namespace irr::link;
using Clock = std::chrono::steady_clock;

namespace {

// A peer as discovery reports it, with the services connect() hands out for it. isUnit decides
// whether writes to it get answers.
struct Device {
    BlePeer peer;
    std::vector<BleServiceInfo> services;
    bool isUnit = false;
};

// One event for the radio thread to pass on. When disconnected is set, the value and the status
// are ignored.
struct Delivery {
    bool disconnected = false;
    BleValue value;
    int gattStatus = 0;
};

// The generic service comes first, so the unit's own service has index 1. Code that assumes index
// 0 gets a characteristic that cannot notify, and subscribe() refuses it.
std::vector<BleServiceInfo> unitServices()
{
    BleServiceInfo generic{0x1800, {{0x2A00, false, false}}};
    BleServiceInfo uart{kBleServiceUuid, {{kBleCharacteristicUuid, true, true}}};
    return {generic, uart};
}

// Appends exactly length bytes: a longer text is cut and a shorter one is filled up with zeros.
// With a length of 6, "1.50" becomes its four characters and two zeros.
void putText(BleValue& v, const std::string& text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        v.push_back(i < text.size() ? static_cast<Byte>(text[i]) : Byte{0});
}

}  // namespace

// One type byte is followed by two fields of fixed width, so the serial starts at 1 +
// kBleVersionLength however short the version is.
BleValue bleDeviceInfoValue(const std::string& version, const std::string& serial)
{
    BleValue v{bleDeviceInfo};
    putText(v, version, kBleVersionLength);
    putText(v, serial, kBleSerialLength);
    return v;
}

// Apart from radioLoop(), the methods in here expect the caller to hold mutex. It is not
// recursive, so none of them may lock it again.
struct SimulatedBleUnit::Core {
    mutable std::mutex mutex;
    // Shared by the radio thread, held writers, hanging calls and waiting tests. Changes are
    // therefore announced with notify_all: notify_one could wake a waiter whose condition is still
    // false and leave the right one asleep.
    mutable std::condition_variable changed;

    UnitData data = UnitData::sample();
    bool adapterOn = true;
    bool unitInRange = true;
    Device unit{BlePeer{kUnitAddress, kUnitName, {kBleServiceUuid}}, unitServices(), true};
    std::vector<Device> before;  // other devices found before the unit
    std::vector<Device> after;

    std::optional<std::int32_t> password;
    // Belongs to the present link: a new connection, a drop, a changed PIN or a wrong PIN clears
    // it.
    bool authorised = false;
    bool usbBusy = false;
    bool silent = false;
    bool noise = false;
    bool connectHangs = false;
    bool neverAnswers = false;
    int hanging = 0;
    int dropAfter = 0;
    int pauseAfter = 0;
    bool paused = false;
    std::optional<int> mtuReported;
    int mtuCarried = 0;
    // A message type and the greatest length it may arrive with. Unset means no cut.
    std::optional<std::pair<Byte, std::size_t>> cut;
    BleAnswerFault answerFault = BleAnswerFault::None;
    int answerFaultTimes = 0;
    std::function<bool(const BleValue&)> answerFaultPick;
    BleAnswerFault faultNow = BleAnswerFault::None;  // for the request being answered

    // The link.
    bool linked = false;
    bool subscribed = false;
    // False while linked to another device, whose writes are recorded but not answered.
    bool linkedToUnit = false;
    // A copy made on connecting, so the indexes given to subscribe() still fit if a test replaces
    // the unit's services while the link is up.
    std::vector<BleServiceInfo> linkedServices;

    std::vector<BleValue> writes;
    int discoveries = 0;
    int adapterChecks = 0;
    std::vector<std::string> attempts;
    std::vector<Clock::time_point> attemptTimes;
    int mtu = 0;

    // Deliveries to the central's user, on the radio thread.
    std::deque<Delivery> outbox;
    bool ending = false;
    // Guards events alone and stays held during a callback. Once setEvents(nullptr) returns, no
    // callback is running and none can start on the old object.
    std::mutex eventsMutex;
    BleEvents* events = nullptr;
    std::thread radio;

    void radioLoop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return ending || !outbox.empty(); });
            // Checked before the outbox is looked at, so entries still queued at destruction are
            // discarded.
            if (ending)
                return;
            // The entry is moved out and the mutex released before the callback, so a listener can
            // call write() or disconnect() from inside it without a deadlock.
            Delivery d = std::move(outbox.front());
            outbox.pop_front();
            lock.unlock();
            {
                std::lock_guard elock(eventsMutex);
                if (events) {
                    if (d.disconnected)
                        events->onBleDisconnected();
                    else
                        events->onBleValue(std::move(d.value), d.gattStatus);
                }
            }
            lock.lock();
            changed.notify_all();
        }
    }

    // Every value to the listener passes here, noise and notify() included, so the cuts apply to
    // them too. Without a link and a subscription the value is lost, not kept for later.
    void sendLocked(BleValue v, int status = 0)
    {
        if (!linked || !subscribed)
            return;
        if (cut && !v.empty() && v[0] == cut->first && v.size() > cut->second)
            v.resize(cut->second);
        // Three bytes of the MTU go to the notification's header. A carried MTU of 23 leaves 20,
        // so a 35-byte value arrives as its first 20 bytes.
        if (mtuCarried > 0 && v.size() > static_cast<std::size_t>(mtuCarried - 3))
            v.resize(static_cast<std::size_t>(mtuCarried - 3));
        outbox.push_back(Delivery{false, std::move(v), status});
        changed.notify_all();
    }

    // Ends the link and all that depends on it. Pass tell when the far side drops it, so the
    // listener hears of it; a disconnect the central asked for stays quiet.
    void dropLocked(bool tell)
    {
        if (!linked)
            return;
        linked = false;
        subscribed = false;
        linkedToUnit = false;
        authorised = false;
        // Undelivered answers go with the link, so the notice queued next is the first thing the
        // listener gets. A value the radio thread has already taken out can still arrive before
        // it.
        outbox.clear();
        if (tell)
            outbox.push_back(Delivery{true, {}, 0});
        changed.notify_all();
    }

    // Values the editor must drop: short, out of range, unknown types.
    void noiseBefore(const BleValue& answer)
    {
        if (!noise)
            return;
        sendLocked({0x55, 1, 2, 3});
        sendLocked({});
        // Shorter than any layout (a settings message may be cut, but not below its frame bytes).
        const std::size_t shortLength = std::min<std::size_t>(answer.size() / 2, kSettingsFrameBytes);
        // Half of a one-byte answer, such as busy, is 0 bytes, so the listener then gets a second
        // empty value.
        BleValue shortCopy(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(shortLength));
        sendLocked(shortCopy);
        // Starts from the right answer and spoils a single index byte, so it is the listener's
        // range check on that byte that has to reject it.
        BleValue bad = answer;
        switch (answer[0]) {
        case bleIRName: bad[1] = 200; sendLocked(bad); break;
        case blePresetName: bad[1] = 128; sendLocked(bad); break;
        case blePresetChunk: bad[2] = 8; sendLocked(bad); break;
        case blePresetDownloadChunk:
            bad[1] = 200;
            sendLocked(bad);
            // Restored from the answer, so this copy has a good preset number and just the chunk
            // number is bad.
            bad = answer;
            bad[2] = 9;
            sendLocked(bad);
            break;
        default: break;
        }
    }

    // The answer to another request of the same kind.
    BleValue wrongAnswer(const BleValue& v) const
    {
        // Builds a well-formed answer with a valid index that was not asked for. Slot and preset
        // numbers go up by one and wrap, so the last one yields 0.
        switch (v[0]) {
        case bleIRName: {
            const Byte n = static_cast<Byte>((v[1] + 1) % kIRSlotCount);
            return nameValue(bleIRName, n, data.irNames[n].data());
        }
        case blePresetName: {
            const Byte n = static_cast<Byte>((v[1] + 1) % kPresetCount);
            return nameValue(blePresetName, n, data.bank[n].Name);
        }
        case blePresetChunk:
        // Mirrors the chunk number: with eight chunks, 0 gives 7 and 3 gives 4. The count is even,
        // so no chunk is mirrored onto itself.
        case blePresetDownloadChunk: return chunkValue(v[0], v[1], static_cast<Byte>(kBleChunks - 1 - v[2]));
        // Device information and settings carry no index to shift, so an IR name takes their
        // place.
        default: return nameValue(bleIRName, 0, data.irNames[0].data());
        }
    }

    // Sends what the current fault makes of the right answer. The noise is built first, from the
    // unchanged answer, so it resembles what the listener is waiting for. v must not be empty, as
    // its first byte is read.
    void answerLocked(BleValue v)
    {
        noiseBefore(v);
        // One-byte answers, busy and the password request, go out unchanged: they have no index
        // bytes for wrongAnswer() to read.
        if (faultNow == BleAnswerFault::Wrong && v.size() > 2)
            v = wrongAnswer(v);
        if (faultNow == BleAnswerFault::Duplicate)
            sendLocked(v);
        sendLocked(std::move(v));
    }

    BleValue settingsValueLocked() const
    {
        BleValue v{bleSettings};
        const auto s = data.settings.bytes();
        v.insert(v.end(), s.begin(), s.end());
        return v;
    }

    // Copies one slice of the stored preset: chunk 2 covers the bytes from 2 * kBleChunkSize up to
    // 3 * kBleChunkSize. The indexes are not checked here; answerRequest() does that before
    // calling.
    BleValue chunkValue(Byte type, Byte preset, Byte chunk) const
    {
        BleValue v{type, preset, chunk};
        const auto bytes = data.bank[preset].bytes();
        v.insert(v.end(), bytes.begin() + chunk * kBleChunkSize, bytes.begin() + (chunk + 1) * kBleChunkSize);
        return v;
    }

    // Copies the full kNameLength bytes without looking for a terminating zero, so name must point
    // to at least that many.
    BleValue nameValue(Byte type, Byte index, const Byte* name) const
    {
        BleValue v{type, index};
        v.insert(v.end(), name, name + kNameLength);
        return v;
    }

    // Decides by the type byte, the exact length and the index range. A value that matches no
    // branch gets no answer. The branch order matters: device information and the PIN come before
    // the password gate, the rest after it.
    void answerRequest(const BleValue& w)
    {
        if (silent || w.empty())
            return;
        faultNow = BleAnswerFault::None;
        // The count goes down for each picked request, even one that gets no answer below, such as
        // a preset selection. The pick runs with the mutex held, so it must not call the
        // simulation.
        if (answerFaultTimes != 0 && (!answerFaultPick || answerFaultPick(w))) {
            faultNow = answerFault;
            if (answerFaultTimes > 0)
                --answerFaultTimes;
        }
        const Byte t = w[0];
        // Reads a missing byte as 0, which is how a two-byte chunk request comes to mean chunk 0.
        const auto arg = [&w](std::size_t i) { return i < w.size() ? w[i] : Byte{0}; };
        const auto deviceInfo = [this] { return bleDeviceInfoValue(data.version, data.serial); };
        // Busy outranks the password here. The other requests do not look at usbBusy.
        if (t == bleDeviceInfo && w.size() == 3) {
            if (usbBusy)
                answerLocked({bleUSBBusy});
            else if (password && !authorised)
                answerLocked({blePasswordRequest});
            else
                answerLocked(deviceInfo());
        } else if (t == blePasswordRequest && w.size() == 5) {
            // The PIN travels lowest byte first: 1234 is 0x04D2 and arrives as D2 04 00 00.
            const std::int32_t pin = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(w[1]) | (static_cast<std::uint32_t>(w[2]) << 8)
                | (static_cast<std::uint32_t>(w[3]) << 16) | (static_cast<std::uint32_t>(w[4]) << 24));
            // Without a password set, any PIN is accepted. A wrong one also takes away an
            // authorisation given earlier on this link.
            authorised = !password || pin == *password;
            answerLocked(authorised ? deviceInfo() : BleValue{blePasswordRequest});
        } else if (password && !authorised) {
            // Until the PIN has been accepted, every other request is met with the password
            // request, whatever its type.
            answerLocked({blePasswordRequest});
        } else if (t == bleSettings && w.size() == 3) {
            answerLocked(settingsValueLocked());
        } else if (t == bleIRName && w.size() == 2 && arg(1) < kIRSlotCount) {
            answerLocked(nameValue(bleIRName, arg(1), data.irNames[arg(1)].data()));
        } else if (t == blePresetChunk && (w.size() == 2 || w.size() == 3) && arg(1) < kPresetCount
                   && arg(2) < kBleChunks) {
            answerLocked(chunkValue(blePresetChunk, arg(1), arg(2)));
        } else if (t == blePresetName && w.size() == 2 && arg(1) < kPresetCount) {
            answerLocked(nameValue(blePresetName, arg(1), data.bank[arg(1)].Name));
        } else if (t == 5 && w.size() == 3 && arg(1) < kPresetCount) {
            // Selecting a preset replaces the live copy and sends no answer.
            data.current = arg(1);
            data.live = data.bank[arg(1)];
        } else if (t == blePresetDownloadChunk && w.size() == 3 && arg(1) < kPresetCount && arg(2) < kBleChunks) {
            answerLocked(chunkValue(blePresetDownloadChunk, arg(1), arg(2)));
        }
    }

    // Blocks the caller for as long as the stack does not answer.
    void hangWhileNeverAnswering(std::unique_lock<std::mutex>& lock)
    {
        // Waiting releases the mutex, so tests can still read callsHanging() and clear the flag.
        // Destruction ends the wait too.
        if (!neverAnswers)
            return;
        ++hanging;
        changed.notify_all();
        changed.wait(lock, [this] { return ending || !neverAnswers; });
        --hanging;
    }

    std::vector<Device> inRange() const
    {
        // The order is the order of discovery, and connect() takes the first device whose address
        // matches.
        std::vector<Device> all = before;
        if (unitInRange)
            all.push_back(unit);
        all.insert(all.end(), after.begin(), after.end());
        return all;
    }
};

SimulatedBleUnit::SimulatedBleUnit() : core_(std::make_shared<Core>())
{
    // Started once Core is complete. The thread holds a plain pointer, which stays valid because
    // the destructor joins before core_ is released.
    core_->radio = std::thread([c = core_.get()] { c->radioLoop(); });
}

SimulatedBleUnit::~SimulatedBleUnit()
{
    {
        // The lock ends before the join: the radio thread needs the mutex to see ending, so
        // joining while holding it would never finish.
        std::lock_guard lock(core_->mutex);
        core_->ending = true;
        core_->changed.notify_all();
    }
    core_->radio.join();
}

void SimulatedBleUnit::withData(const std::function<void(UnitData&)>& f)
{
    // Runs f with the mutex held, so f must not call back into this object. No request is answered
    // from half-changed data.
    std::lock_guard lock(core_->mutex);
    f(core_->data);
}

UnitData SimulatedBleUnit::data() const
{
    std::lock_guard lock(core_->mutex);
    return core_->data;
}

void SimulatedBleUnit::setAdapterOn(bool on)
{
    std::lock_guard lock(core_->mutex);
    core_->adapterOn = on;
}

void SimulatedBleUnit::setUnitInRange(bool inRange)
{
    std::lock_guard lock(core_->mutex);
    core_->unitInRange = inRange;
}

void SimulatedBleUnit::setUnitName(std::string name)
{
    std::lock_guard lock(core_->mutex);
    core_->unit.peer.name = std::move(name);
}

void SimulatedBleUnit::setUnitAdvertisesService(bool advertises)
{
    std::lock_guard lock(core_->mutex);
    // With no services listed the unit still passes the filter in discover(), which lets through
    // what advertises nothing.
    core_->unit.peer.services = advertises ? std::vector<BleUuid>{kBleServiceUuid} : std::vector<BleUuid>{};
}

void SimulatedBleUnit::setUnitServices(std::vector<BleServiceInfo> services)
{
    std::lock_guard lock(core_->mutex);
    core_->unit.services = std::move(services);
}

void SimulatedBleUnit::addOtherDevice(BlePeer peer, std::vector<BleServiceInfo> services, bool first)
{
    std::lock_guard lock(core_->mutex);
    (first ? core_->before : core_->after).push_back(Device{std::move(peer), std::move(services), false});
}

void SimulatedBleUnit::setPassword(std::optional<std::int32_t> pin)
{
    std::lock_guard lock(core_->mutex);
    core_->password = pin;
    // A link that is already up has to give the new PIN before its next request is served.
    core_->authorised = false;
}

void SimulatedBleUnit::setUsbBusy(bool busy)
{
    std::lock_guard lock(core_->mutex);
    core_->usbBusy = busy;
}

void SimulatedBleUnit::setSilent(bool silent)
{
    std::lock_guard lock(core_->mutex);
    core_->silent = silent;
}

void SimulatedBleUnit::setNoise(bool noise)
{
    std::lock_guard lock(core_->mutex);
    core_->noise = noise;
}

void SimulatedBleUnit::setConnectHangs(bool hang)
{
    std::lock_guard lock(core_->mutex);
    core_->connectHangs = hang;
}

void SimulatedBleUnit::setMtu(int reported, int carried)
{
    std::lock_guard lock(core_->mutex);
    core_->mtuReported = reported;
    core_->mtuCarried = carried;
}

void SimulatedBleUnit::cutAnswers(Byte type, std::size_t length)
{
    std::lock_guard lock(core_->mutex);
    core_->cut = std::pair{type, length};
}

void SimulatedBleUnit::setAnswerFault(BleAnswerFault fault, int times, std::function<bool(const BleValue&)> pick)
{
    std::lock_guard lock(core_->mutex);
    core_->answerFault = fault;
    // Clearing the fault also zeroes the count, so answerRequest() no longer runs the pick.
    core_->answerFaultTimes = fault == BleAnswerFault::None ? 0 : times;
    core_->answerFaultPick = std::move(pick);
}

BleValue SimulatedBleUnit::settingsValue() const
{
    std::lock_guard lock(core_->mutex);
    return core_->settingsValueLocked();
}

void SimulatedBleUnit::setNeverAnswers(bool never)
{
    std::lock_guard lock(core_->mutex);
    core_->neverAnswers = never;
    // Wakes the blocked calls, which then go on as normal calls and are recorded at that point.
    core_->changed.notify_all();
}

int SimulatedBleUnit::callsHanging() const
{
    std::lock_guard lock(core_->mutex);
    return core_->hanging;
}

void SimulatedBleUnit::dropLinkAfterWrites(int n)
{
    std::lock_guard lock(core_->mutex);
    core_->dropAfter = n;
}

void SimulatedBleUnit::dropLink()
{
    std::lock_guard lock(core_->mutex);
    core_->dropLocked(true);
}

void SimulatedBleUnit::notify(BleValue value, int gattStatus)
{
    std::lock_guard lock(core_->mutex);
    core_->sendLocked(std::move(value), gattStatus);
}

std::vector<BleValue> SimulatedBleUnit::writes() const
{
    std::lock_guard lock(core_->mutex);
    return core_->writes;
}

std::size_t SimulatedBleUnit::writeCount() const
{
    std::lock_guard lock(core_->mutex);
    return core_->writes.size();
}

void SimulatedBleUnit::clearWrites()
{
    std::lock_guard lock(core_->mutex);
    core_->writes.clear();
}

void SimulatedBleUnit::pauseAfterWrites(int n)
{
    std::lock_guard lock(core_->mutex);
    // Counts down once per write: with 2, the next write passes and the one after it is held.
    core_->pauseAfter = n;
}

bool SimulatedBleUnit::waitUntilPaused(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, timeout, [&] { return core_->paused; });
}

void SimulatedBleUnit::resume()
{
    std::lock_guard lock(core_->mutex);
    core_->paused = false;
    core_->changed.notify_all();
}

bool SimulatedBleUnit::waitForWrites(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(core_->mutex);
    // Compares with the values still recorded, so clearWrites() starts the count again.
    return core_->changed.wait_for(lock, timeout, [&] { return core_->writes.size() >= count; });
}

std::vector<BleValue> SimulatedBleUnit::frames() const
{
    std::lock_guard lock(core_->mutex);
    std::vector<BleValue> out;
    for (const BleValue& w : core_->writes)
        if (!w.empty() && w[0] == 0)
            out.push_back(w);
    return out;
}

int SimulatedBleUnit::adapterChecks() const
{
    std::lock_guard lock(core_->mutex);
    return core_->adapterChecks;
}

int SimulatedBleUnit::discoveries() const
{
    std::lock_guard lock(core_->mutex);
    return core_->discoveries;
}

std::vector<std::string> SimulatedBleUnit::connectAttempts() const
{
    std::lock_guard lock(core_->mutex);
    return core_->attempts;
}

std::vector<Clock::time_point> SimulatedBleUnit::connectTimes() const
{
    std::lock_guard lock(core_->mutex);
    return core_->attemptTimes;
}

int SimulatedBleUnit::requestedMtu() const
{
    std::lock_guard lock(core_->mutex);
    return core_->mtu;
}

bool SimulatedBleUnit::linked() const
{
    std::lock_guard lock(core_->mutex);
    return core_->linked;
}

bool SimulatedBleUnit::subscribed() const
{
    std::lock_guard lock(core_->mutex);
    return core_->subscribed;
}

// --- BleCentral ---------------------------------------------------------------

void SimulatedBleUnit::setEvents(BleEvents* events)
{
    // Waits for a callback in progress to end before the pointer is replaced.
    std::lock_guard lock(core_->eventsMutex);
    core_->events = events;
}

bool SimulatedBleUnit::adapterOn()
{
    std::unique_lock lock(core_->mutex);
    // Comes before the counter, so a blocked call is not counted as a check until it is released.
    core_->hangWhileNeverAnswering(lock);
    ++core_->adapterChecks;
    return core_->adapterOn;
}

std::vector<BlePeer> SimulatedBleUnit::discover(const BleDiscoveryFilter& filter, Millis timeout,
                                                const std::atomic<bool>& stop)
{
    (void)stop;
    // A short look at the air; the time-out only bounds it.
    std::this_thread::sleep_for(std::min<Millis>(timeout, Millis{1}));
    // Locked after the short sleep, so tests and other callers are not held up by it.
    std::unique_lock lock(core_->mutex);
    core_->hangWhileNeverAnswering(lock);
    ++core_->discoveries;
    std::vector<BlePeer> found;
    if (!core_->adapterOn)
        return found;
    for (const Device& d : core_->inRange()) {
        // As an adapter filters: what advertises the service, and what advertises nothing.
        const auto& s = d.peer.services;
        if (s.empty() || std::find(s.begin(), s.end(), filter.service) != s.end())
            found.push_back(d.peer);
    }
    return found;
}

std::optional<std::vector<BleServiceInfo>> SimulatedBleUnit::connect(const BlePeer& peer, Millis timeout,
                                                                     const std::atomic<bool>& stop)
{
    std::unique_lock lock(core_->mutex);
    core_->hangWhileNeverAnswering(lock);
    core_->attempts.push_back(peer.address);
    core_->attemptTimes.push_back(Clock::now());
    // A new attempt ends any earlier link without telling the listener, even if the attempt then
    // fails.
    core_->dropLocked(false);
    if (core_->connectHangs) {
        // Nothing ever comes back; the caller's time-out or stop ends the wait.
        const auto deadline = Clock::now() + timeout;
        // stop is a plain atomic and does not signal the condition variable, so the wait looks at
        // it every 5 ms. The mutex is free in between.
        while (!core_->ending && !stop.load() && Clock::now() < deadline)
            core_->changed.wait_for(lock, Millis{5});
        return std::nullopt;
    }
    for (const Device& d : core_->inRange()) {
        if (d.peer.address != peer.address)
            continue;
        core_->linked = true;
        core_->linkedToUnit = d.isUnit;
        core_->authorised = false;
        core_->linkedServices = d.services;
        return d.services;
    }
    return std::nullopt;
}

bool SimulatedBleUnit::subscribe(BleCharacteristicRef ref, Millis timeout, const std::atomic<bool>& stop)
{
    (void)timeout;
    (void)stop;
    std::lock_guard lock(core_->mutex);
    const auto& services = core_->linkedServices;
    // The indexes refer to the service list that connect() returned. Negative or too large ones
    // are refused before anything is indexed.
    if (!core_->linked || ref.service < 0 || ref.service >= static_cast<int>(services.size()))
        return false;
    const auto& chars = services[static_cast<std::size_t>(ref.service)].characteristics;
    if (ref.characteristic < 0 || ref.characteristic >= static_cast<int>(chars.size())
        || !chars[static_cast<std::size_t>(ref.characteristic)].canNotify)
        return false;
    core_->subscribed = true;
    return true;
}

int SimulatedBleUnit::requestMtu(int mtu)
{
    std::lock_guard lock(core_->mutex);
    // Kept for the test to inspect. What the link carries is set by setMtu() alone and does not
    // follow this request.
    core_->mtu = mtu;
    return core_->mtuReported.value_or(mtu);
}

bool SimulatedBleUnit::write(std::span<const std::uint8_t> bytes)
{
    std::unique_lock lock(core_->mutex);
    if (!core_->linked)
        return false;
    // Recorded before any pause or drop, so a test that wakes on either already finds this value
    // in writes().
    core_->writes.emplace_back(bytes.begin(), bytes.end());
    core_->changed.notify_all();
    if (core_->pauseAfter > 0 && --core_->pauseAfter == 0) {
        // Bounded, so a test that never resumes cannot hang the task's join.
        core_->paused = true;
        core_->changed.notify_all();
        core_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !core_->paused; });
        core_->paused = false;
        // The link may have gone while the write was held. The bytes count as sent, but there is
        // nobody left to answer.
        if (!core_->linked)
            return true;
    }
    if (core_->dropAfter > 0 && --core_->dropAfter == 0) {
        // The write still succeeds; the writer learns of the loss through the disconnect event.
        core_->dropLocked(true);
        return true;
    }
    if (core_->linkedToUnit && core_->subscribed)
        core_->answerRequest(core_->writes.back());
    return true;
}

void SimulatedBleUnit::disconnect()
{
    std::lock_guard lock(core_->mutex);
    core_->dropLocked(false);
}

}  // namespace irr::sim
