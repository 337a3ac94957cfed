/*
 * Drives a Bluetooth LE peripheral through Qt objects that live on one worker thread, with each
 * public call queued there as a lambda. The calls that need an answer wait on a shared Completion,
 * while writes return as soon as they are queued. State builds up in order: a discovery records
 * devices by address, connecting looks the address up and lists services and characteristics, and
 * subscribing picks one by its position in those lists. That choice is also what later writes go
 * to. Received values and lost links travel back through the event sink, on the worker's thread.
 */
#include "link/transport/QtBleCentral.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>

namespace irr::link {

namespace {

using Clock = std::chrono::steady_clock;

// The end of one operation on the central's thread, waited for by the caller.
template <class T>
class Completion {
public:
    // The first result wins and later ones are dropped. Several signals can end the same
    // operation, for example an error followed by a disconnect, and each handler may call this
    // without checking the others.
    void finish(T value)
    {
        {
            std::lock_guard lock(mutex_);
            if (done_)
                return;
            done_ = true;
            value_ = std::move(value);
        }
        changed_.notify_all();
    }
    // The value, or nothing when `deadline` passed or `giveUp` said so first.
    std::optional<T> wait(Clock::time_point deadline, const std::function<bool()>& giveUp = {})
    {
        std::unique_lock lock(mutex_);
        while (!done_) {
            // The value is tested before the deadline, so a result that arrives just in time is
            // still returned. `giveUp` runs with the mutex held and must not touch this object.
            if (Clock::now() >= deadline || (giveUp && giveUp()))
                return std::nullopt;
            // Nothing notifies this condition when the caller's stop flag changes, so the wait
            // wakes at least every 20 ms to ask `giveUp` again.
            changed_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
        }
        // When T is itself an optional, as in connect(), an empty outer value means the wait ended
        // early and an empty inner one means the operation failed.
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    T value_{};
};

BleUuid toBleUuid(const QBluetoothUuid& uuid)
{
    BleUuid out;
    const QByteArray bytes = uuid.toRfc4122();  // written order
    // Copies the shorter of the two lengths, so a size mismatch neither reads nor writes out of
    // range.
    for (qsizetype i = 0; i < bytes.size() && i < static_cast<qsizetype>(out.bytes.size()); ++i)
        out.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
    return out;
}

constexpr Millis kQuickCall{2000};  // bound on a call that does no radio work

}  // namespace

// Apart from `linkUp`, members are used on the central's thread only, which is why they need no
// locks. Qt objects are created inside the methods rather than in the constructor, so that they
// belong to that thread.
class QtBleCentral::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<EventSink> sink) : sink_(std::move(sink)) {}

    // Atomic because write() reads it and disconnect() clears it on the caller's thread. It
    // becomes true only once the details of all services have been gathered.
    std::atomic<bool> linkUp{false};

    bool adapterOn()
    {
        // An adapter plugged in after start: a local device made without one
        // stays invalid, so it is looked up again until one is there.
        if (local_ && !local_->isValid()) {
            delete local_;
            local_ = nullptr;
        }
        if (!local_)
            local_ = new QBluetoothLocalDevice(this);
        return local_->isValid() && local_->hostMode() != QBluetoothLocalDevice::HostPoweredOff;
    }

    void startDiscovery(const BleDiscoveryFilter& filter, Millis timeout,
                        const std::shared_ptr<Completion<std::vector<BlePeer>>>& done)
    {
        // An agent that failed (no adapter when it was made, adapter gone) is
        // made anew, so it binds to the adapter there is now.
        if (agent_ && agent_->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
            // Handlers are cut before the delayed deletion, so the old agent cannot report into a
            // new search in the meantime.
            agent_->disconnect(this);
            agent_->deleteLater();
            agent_ = nullptr;
        }
        if (!agent_) {
            agent_ = new QBluetoothDeviceDiscoveryAgent(this);
        } else {
            agent_->stop();
            // The old handlers hold the previous search's list and Completion; left connected,
            // they would run beside the new ones.
            agent_->disconnect(this);
        }
        // Shared by the handlers and `found_`, so stopDiscovery() can return a partial list when
        // the caller stops waiting.
        auto found = std::make_shared<std::vector<BlePeer>>();
        // A device that advertises the service, or one for which the adapter has
        // no service data (yet): the link task checks the latter by connecting.
        // A later update with the services replaces what was first seen.
        const auto consider = [this, filter, found](const QBluetoothDeviceInfo& info) {
            if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
                return;
            const QString address = info.address().toString();
            BlePeer peer;
            peer.address = address.toStdString();
            peer.name = info.name().toStdString();
            for (const QBluetoothUuid& u : info.serviceUuids())
                peer.services.push_back(toBleUuid(u));
            const bool offered = std::find(peer.services.begin(), peer.services.end(), filter.service) != peer.services.end();
            const auto known = std::find_if(found->begin(), found->end(),
                                            [&peer](const BlePeer& p) { return p.address == peer.address; });
            // Services are known and the wanted one is not among them. A device first seen with no
            // services was listed as a candidate; if an update then shows only other services, it
            // is taken out again here.
            if (!offered && !peer.services.empty()) {
                if (known != found->end())
                    found->erase(known);
                return;
            }
            // startConnect() needs Qt's own device record, which BlePeer does not carry. Entries
            // stay across searches, so a peer from an earlier discovery can still be connected.
            seen_.insert(address, info);
            if (known != found->end())
                *known = std::move(peer);
            else
                found->push_back(std::move(peer));
        };
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, consider);
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [consider](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { consider(info); });
        // Finished, canceled and failed all deliver what was found so far. A caller therefore sees
        // an adapter error as a short or empty list, not as a separate failure.
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::finished, this, [done, found] { done->finish(*found); });
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::canceled, this, [done, found] { done->finish(*found); });
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [done, found](QBluetoothDeviceDiscoveryAgent::Error) { done->finish(*found); });
        agent_->setLowEnergyDiscoveryTimeout(static_cast<int>(timeout.count()));
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        found_ = found;
    }

    std::vector<BlePeer> stopDiscovery()
    {
        if (agent_ && agent_->isActive())
            agent_->stop();
        return found_ ? *found_ : std::vector<BlePeer>{};
    }

    void startConnect(const BlePeer& peer, const std::shared_ptr<Completion<std::optional<std::vector<BleServiceInfo>>>>& done)
    {
        // One link at a time: the old controller and its services go before new ones are made, and
        // index references into the old lists stop being valid.
        dropLink();
        // Only a device that some discovery on this central has reported can be connected; any
        // other address fails at once without radio work.
        const auto it = seen_.find(QString::fromStdString(peer.address));
        if (it == seen_.end()) {
            done->finish(std::nullopt);
            return;
        }
        controller_ = QLowEnergyController::createCentral(*it, this);
        QLowEnergyController* c = controller_;
        // The steps are chained by signals: connected starts the service search, its end starts
        // discoverDetails(), and that finishes `done`.
        connect(c, &QLowEnergyController::connected, this, [c] { c->discoverServices(); });
        connect(c, &QLowEnergyController::errorOccurred, this,
                [done](QLowEnergyController::Error) { done->finish(std::nullopt); });
        connect(c, &QLowEnergyController::disconnected, this, [this, done] {
            // Ends a connect still in progress; after a successful one this has no effect.
            done->finish(std::nullopt);
            // The exchange reports a loss once, and only for a link that was up. A failed attempt
            // is told to the caller of connect() alone.
            if (linkUp.exchange(false))
                sink_->disconnected();
        });
        connect(c, &QLowEnergyController::discoveryFinished, this, [this, c, done] { discoverDetails(c, done); });
        c->connectToDevice();
    }

    void startSubscribe(BleCharacteristicRef ref, const std::shared_ptr<Completion<bool>>& done)
    {
        // Both indices are positions in the list connect() returned. After dropLink() the lists
        // are empty, so a reference kept from an old link is refused.
        if (ref.service < 0 || ref.service >= services_.size() || ref.characteristic < 0
            || ref.characteristic >= characteristics_[ref.service].size()) {
            done->finish(false);
            return;
        }
        QLowEnergyService* s = services_[ref.service];
        const QLowEnergyCharacteristic ch = characteristics_[ref.service][ref.characteristic];
        const QLowEnergyDescriptor cccd = ch.clientCharacteristicConfiguration();
        // Without this descriptor there is nothing to write that would turn notifications or
        // indications on.
        if (!cccd.isValid()) {
            done->finish(false);
            return;
        }
        // Also selects the target of write(), before the unit has confirmed the subscription.
        service_ = s;
        characteristic_ = ch;
        connect(s, &QLowEnergyService::characteristicChanged, this,
                [this](const QLowEnergyCharacteristic& changed, const QByteArray& value) {
                    // The signal is raised for the whole service, so values of its other
                    // characteristics are filtered out.
                    if (changed.uuid() != characteristic_.uuid())
                        return;
                    sink_->value(std::vector<std::uint8_t>(value.begin(), value.end()), 0);
                });
        connect(s, &QLowEnergyService::descriptorWritten, this,
                [done](const QLowEnergyDescriptor&, const QByteArray&) { done->finish(true); });
        connect(s, &QLowEnergyService::errorOccurred, this,
                [done](QLowEnergyService::ServiceError) { done->finish(false); });
        // Notification is preferred when both are offered; indication is used only where
        // notification is missing.
        const bool notify = ch.properties().testFlag(QLowEnergyCharacteristic::Notify);
        s->writeDescriptor(cccd, notify ? QLowEnergyCharacteristic::CCCDEnableNotification
                                        : QLowEnergyCharacteristic::CCCDEnableIndication);
    }

    int mtu() const { return controller_ ? controller_->mtu() : 0; }

    void write(const QByteArray& bytes)
    {
        // Checked again here because the link can drop between queueing and running. The caller
        // has already been told true, so such a write is silently discarded.
        if (!service_ || !linkUp)
            return;
        const auto props = characteristic_.properties();
        // A write with response is chosen whenever the characteristic allows it: with both flags
        // set `noResponse` is false, and it is true only when writing without response is the sole
        // option.
        const bool noResponse = props.testFlag(QLowEnergyCharacteristic::WriteNoResponse)
            && !props.testFlag(QLowEnergyCharacteristic::Write);
        service_->writeCharacteristic(characteristic_, bytes,
                                      noResponse ? QLowEnergyService::WriteWithoutResponse
                                                 : QLowEnergyService::WriteWithResponse);
    }

    // May be called with no link, and more than once. It clears the pointers into the service list
    // before the services are scheduled for deletion.
    void dropLink()
    {
        linkUp = false;
        service_ = nullptr;
        characteristic_ = QLowEnergyCharacteristic();
        for (QLowEnergyService* s : services_) {
            s->disconnect(this);
            s->deleteLater();
        }
        services_.clear();
        characteristics_.clear();
        if (controller_) {
            // Handlers go before the disconnect request, so a deliberate drop raises no
            // disconnected event. An unfinished connect is not completed from here either; its
            // caller relies on its own time-out.
            controller_->disconnect(this);
            controller_->disconnectFromDevice();
            controller_->deleteLater();
            controller_ = nullptr;
        }
    }

    void shutDown()
    {
        dropLink();
        if (agent_)
            agent_->stop();
    }

private:
    void discoverDetails(QLowEnergyController* c,
                         const std::shared_ptr<Completion<std::optional<std::vector<BleServiceInfo>>>>& done)
    {
        const QList<QBluetoothUuid> uuids = c->services();
        // Starts at the full number of services, so it cannot reach zero before the loop below has
        // handled the last one. A plain int is enough because all callbacks run on this thread.
        auto pending = std::make_shared<int>(static_cast<int>(uuids.size()));
        const auto finishIfDone = [this, done, pending] {
            if (--*pending > 0)
                return;
            std::vector<BleServiceInfo> out;
            characteristics_.clear();
            for (QLowEnergyService* s : services_) {
                BleServiceInfo info;
                info.uuid = toBleUuid(s->serviceUuid());
                const QList<QLowEnergyCharacteristic> chars = s->characteristics();
                // Appended in the order of `services_`, so one index addresses the same service in
                // both lists and in the result.
                characteristics_.append(chars);
                for (const QLowEnergyCharacteristic& ch : chars) {
                    const auto p = ch.properties();
                    info.characteristics.push_back(
                        {toBleUuid(ch.uuid()),
                         p.testFlag(QLowEnergyCharacteristic::Notify) || p.testFlag(QLowEnergyCharacteristic::Indicate),
                         p.testFlag(QLowEnergyCharacteristic::Write) || p.testFlag(QLowEnergyCharacteristic::WriteNoResponse)});
                }
                out.push_back(std::move(info));
            }
            // Set before the result is handed over, so the caller does not find the link marked
            // down after connect() has returned.
            linkUp = true;
            done->finish(std::move(out));
        };
        // A device without services still counts as connected, with an empty list; the counter
        // goes from 0 to 1 and back to 0.
        if (uuids.isEmpty()) {
            ++*pending;
            finishIfDone();
            return;
        }
        for (const QBluetoothUuid& u : uuids) {
            QLowEnergyService* s = c->createServiceObject(u, this);
            if (!s) {
                // A service that could not be created is counted at once and left out. With three
                // services and one such failure, the counter goes 3 to 2 and the other two bring
                // it to 0.
                finishIfDone();
                continue;
            }
            services_.append(s);
            // Each service counts once, whether it succeeds or fails. The error handler stays
            // connected afterwards, and without this flag a later write error would build the
            // result again.
            auto counted = std::make_shared<bool>(false);
            const auto once = [finishIfDone, counted] {
                if (*counted)
                    return;
                *counted = true;
                finishIfDone();
            };
            connect(s, &QLowEnergyService::stateChanged, this, [once](QLowEnergyService::ServiceState st) {
                if (st == QLowEnergyService::RemoteServiceDiscovered)
                    once();
            });
            connect(s, &QLowEnergyService::errorOccurred, this, [once](QLowEnergyService::ServiceError) { once(); });
            s->discoverDetails();
        }
    }

    std::shared_ptr<EventSink> sink_;
    QBluetoothLocalDevice* local_ = nullptr;
    QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;
    std::shared_ptr<std::vector<BlePeer>> found_;
    QHash<QString, QBluetoothDeviceInfo> seen_;
    QLowEnergyController* controller_ = nullptr;
    QList<QLowEnergyService*> services_;
    QList<QList<QLowEnergyCharacteristic>> characteristics_;
    // Points into `services_`; null until a subscription chooses it and again after dropLink().
    QLowEnergyService* service_ = nullptr;
    QLowEnergyCharacteristic characteristic_;
};

namespace {

// Runs `f` on the worker's thread and waits for it, at most `timeout`.
template <class R, class F>
std::optional<R> callOn(QObject* worker, F f, Millis timeout)
{
    // Shared with the queued call, which still runs if the wait times out. For the same reason `f`
    // must hold its data by value, and this must not be called on the worker's own thread, where
    // it would wait for itself.
    auto done = std::make_shared<Completion<R>>();
    QMetaObject::invokeMethod(worker, [done, f]() mutable { done->finish(f()); }, Qt::QueuedConnection);
    return done->wait(Clock::now() + timeout);
}

}  // namespace

QtBleCentral::QtBleCentral()
{
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("ble-central"));
    // Made without a parent, since Qt does not move an object that has one to another thread.
    worker_ = new Worker(sink_);
    worker_->moveToThread(thread_);
    thread_->start();
}

QtBleCentral::~QtBleCentral()
{
    // Waits for an event being delivered, then lets no further one through, so the receiver may go
    // away after this.
    setEvents(nullptr);
    callOn<bool>(worker_, [w = worker_] { w->shutDown(); return true; }, kQuickCall);
    thread_->quit();
    if (thread_->wait(static_cast<unsigned long>(kQuickCall.count()))) {
        // Deleted only after the thread has ended, when no queued call can still be using the
        // worker.
        delete worker_;
        delete thread_;
        return;
    }
    // The stack holds the central's thread in a call that does not return.
    // Destroying a running QThread aborts the program, and the worker still
    // runs on it: both are left to the process exit (the worker owns its
    // share of the event sink, which no longer points anywhere). When the
    // call returns after all, the thread sees the quit and ends.
}

void QtBleCentral::setEvents(BleEvents* events)
{
    std::lock_guard lock(sink_->mutex);
    sink_->events = events;
}

void QtBleCentral::EventSink::value(std::vector<std::uint8_t> v, int gattStatus)
{
    // Held during the callback, so a receiver must not call setEvents() from inside it: the mutex
    // is not recursive.
    std::lock_guard lock(mutex);
    if (events)
        events->onBleValue(std::move(v), gattStatus);
}

void QtBleCentral::EventSink::disconnected()
{
    std::lock_guard lock(mutex);
    if (events)
        events->onBleDisconnected();
}

bool QtBleCentral::adapterOn()
{
    // A worker that does not answer in time is reported as an adapter that is off.
    return callOn<bool>(worker_, [w = worker_] { return w->adapterOn(); }, kQuickCall).value_or(false);
}

std::vector<BlePeer> QtBleCentral::discover(const BleDiscoveryFilter& filter, Millis timeout,
                                            const std::atomic<bool>& stop)
{
    auto done = std::make_shared<Completion<std::vector<BlePeer>>>();
    Worker* w = worker_;
    // The filter is copied because the queued call can outlive this one.
    QMetaObject::invokeMethod(w, [w, filter, timeout, done] { w->startDiscovery(filter, timeout, done); },
                              Qt::QueuedConnection);
    // The stack ends the discovery itself after `timeout`; the margin covers a
    // stack that does not.
    const auto deadline = Clock::now() + timeout + kQuickCall;
    if (auto found = done->wait(deadline, [&stop] { return stop.load(std::memory_order_acquire); }))
        return *found;
    // Reached on a stop or a passed deadline. With a time-out of 5000 ms the wait ends at 7000 ms,
    // and this call adds at most 2000 ms more.
    return callOn<std::vector<BlePeer>>(w, [w] { return w->stopDiscovery(); }, kQuickCall).value_or(std::vector<BlePeer>{});
}

std::optional<std::vector<BleServiceInfo>> QtBleCentral::connect(const BlePeer& peer, Millis timeout,
                                                                 const std::atomic<bool>& stop)
{
    using Result = std::optional<std::vector<BleServiceInfo>>;
    auto done = std::make_shared<Completion<Result>>();
    Worker* w = worker_;
    QMetaObject::invokeMethod(w, [w, peer, done] { w->startConnect(peer, done); }, Qt::QueuedConnection);
    std::optional<Result> r = done->wait(Clock::now() + timeout, [&stop] { return stop.load(std::memory_order_acquire); });
    if (r && *r)
        return *r;
    // Also covers a connect that succeeds just after the wait ended: the queued drop takes that
    // link down again.
    disconnect();
    return std::nullopt;
}

bool QtBleCentral::subscribe(BleCharacteristicRef ref, Millis timeout, const std::atomic<bool>& stop)
{
    auto done = std::make_shared<Completion<bool>>();
    Worker* w = worker_;
    QMetaObject::invokeMethod(w, [w, ref, done] { w->startSubscribe(ref, done); }, Qt::QueuedConnection);
    // False covers a refused reference, a failed write, a time-out and a stop; the request itself
    // is not withdrawn.
    return done->wait(Clock::now() + timeout, [&stop] { return stop.load(std::memory_order_acquire); })
        .value_or(false);
}

int QtBleCentral::requestMtu(int mtu)
{
    (void)mtu;  // BlueZ has negotiated it while connecting
    // Gives 0 when there is no controller or the worker does not answer in time.
    return callOn<int>(worker_, [w = worker_] { return w->mtu(); }, kQuickCall).value_or(0);
}

bool QtBleCentral::write(std::span<const std::uint8_t> bytes)
{
    // An early refusal only; true below means queued, not received by the unit.
    if (!worker_->linkUp.load())
        return false;
    // A buffer of its own for each write; queued in order on the central's thread.
    QByteArray copy(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QMetaObject::invokeMethod(worker_, [w = worker_, copy] { w->write(copy); }, Qt::QueuedConnection);
    return true;
}

void QtBleCentral::disconnect()
{
    // Cleared here first, so write() refuses at once even while the worker is busy, and a
    // disconnect arriving before the queued drop is not reported as a lost link.
    worker_->linkUp = false;
    callOn<bool>(worker_, [w = worker_] { w->dropLink(); return true; }, kQuickCall);
}

}  // namespace irr::link
