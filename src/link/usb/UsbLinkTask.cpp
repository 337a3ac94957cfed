#include "link/usb/UsbLinkTask.h"

#include "link/frames/FrameCommands.h"
#include "link/usb/UsbReadout.h"

#include <algorithm>

namespace irr::link {

UsbLinkTask::UsbLinkTask(LinkState& state, HidBus& bus, LinkUi& ui, JobRunner& jobs, const Timing& timing)
    : state_(state), bus_(bus), ui_(ui), jobs_(jobs), timing_(timing), sender_(state)
{
}

UsbLinkTask::~UsbLinkTask() { closeDevice(); }

std::string UsbLinkTask::accessProblemText(const std::string& path)
{
    return "The unit is connected, but this user may not open it (" + path
        + "). Install the udev rule with scripts/setup.sh, then unplug the unit and plug it in again.";
}

bool UsbLinkTask::shouldEnd() const
{
    if (!state_.StopThreads.load(std::memory_order_acquire))
        return false;
    // A command waiting for another link is not ours to wait for, and one that
    // no pass may take (PoolReady clear) would keep us forever.
    return state_.commandsIdle() || state_.connState() != connUsb || device_ == nullptr
        || !state_.PoolReady.load(std::memory_order_acquire);
}

void UsbLinkTask::closeDevice()
{
    sender_.setUsbDevice(nullptr);
    hid_.reset();
    if (device_) {
        device_->close();
        device_.reset();
    }
    devicePath_.clear();
}

void UsbLinkTask::endLink()
{
    // The handle goes first: nothing may use it once ConnState says the link is down.
    closeDevice();
    state_.setConnState(connNone);
    ui_.showSplash();
}

bool UsbLinkTask::plugIn(const HidDeviceInfo& info)
{
    HidOpenResult opened = bus_.open(info);
    if (!opened.device) {
        if (opened.accessDenied && deniedPath_ != info.path) {
            deniedPath_ = info.path;
            ui_.showUsbAccessProblem(accessProblemText(info.path));
        }
        return false;
    }
    deniedPath_.clear();
    device_ = std::move(opened.device);
    devicePath_ = info.path;
    if (!state_.claimLink(connUsb)) {
        // The Bluetooth LE link came up first; it keeps the unit.
        closeDevice();
        return false;
    }
    hid_ = std::make_unique<HidExchange>(*device_, state_.StopThreads);
    sender_.setUsbDevice(device_.get());
    HidProduct = info.productString;

    if (HidProduct.find(kRecoveryMarker) != std::string::npos) {
        mode_ = Mode::Recovery;
        ui_.showRecoveryPage();
        return true;
    }
    UsbReadout readout(state_, *hid_, sender_, ui_, timing_);
    mode_ = readout.run() == ReadoutResult::Completed ? Mode::Editing : Mode::Held;
    return true;
}

void UsbLinkTask::serve(const Command& cmd, const FrameSources* detected)
{
    if (cmd.number == pcGetIRNames) {
        UsbReadout(state_, *hid_, sender_, ui_, timing_).rereadIRNames();
        return;
    }
    if (isUsbJob(cmd.number)) {
        UsbJobContext context{state_, *hid_, sender_, ui_, timing_};
        jobs_.runUsbJob(cmd, context);
        if (context.linkEnded)
            linkEndedByJob_ = true;
        return;
    }
    if (!isFrameCommand(cmd.number))
        return;  // unknown numbers are taken and dropped
    const FrameSources sources = detected != nullptr
        ? *detected
        : state_.withImages([](const LinkImages& images) { return FrameSources::of(images); });
    const Byte flag = state_.BlockFrameFlag.load(std::memory_order_acquire);
    const std::vector<Frame> frames = framesForCommand(cmd, sources, flag);
    for (const Frame& frame : frames) {
        if (!sendFrame(frame)) {
            holdAfterLostFrame();
            return;
        }
    }
    if (!frames.empty())
        rereadAfterReset(cmd);  // a refused argument reset nothing
}

bool UsbLinkTask::sendFrame(const Frame& frame)
{
    // One refused report may be a hiccup of the bus; a second one is not.
    return sender_.send(frame) || (!state_.StopThreads.load(std::memory_order_acquire) && sender_.send(frame));
}

void UsbLinkTask::holdAfterLostFrame()
{
    // The images already count the frame as sent, so they are no longer the
    // unit's: as after a failed read-out, nothing more goes out until the unit
    // is plugged in again and read anew.
    mode_ = Mode::Held;
    if (!state_.StopThreads.load(std::memory_order_acquire))
        ui_.showReadoutFailed(lostFrameText());
}

std::string UsbLinkTask::lostFrameText()
{
    return "The unit did not take a change the editor sent, so the editor no longer knows what the unit holds and "
           "sends it nothing more. Unplug the unit and plug it in again to read it anew.";
}

void UsbLinkTask::rereadAfterReset(const Command& cmd)
{
    // The unit has its defaults now; the editor's copies must follow, or the
    // next edit would send the old values back.
    if (mode_ != Mode::Editing)
        return;
    UsbReadout reader(state_, *hid_, sender_, ui_, timing_);
    bool reread = true;
    switch (cmd.number) {
    case pcResetPreset: reread = reader.rereadPreset(cmd.CmdArg1()); break;
    case pcResetAllPresets: reread = reader.rereadAllPresets(); break;
    case pcResetSettings: reread = reader.rereadSettings(); break;
    default: break;
    }
    // Stale copies: nothing more goes out (no edit, no store) until the unit
    // is unplugged and read out again, as after a failed read-out.
    if (!reread)
        mode_ = Mode::Held;
}

void UsbLinkTask::servePass()
{
    const bool detecting = mode_ == Mode::Editing;
    if (!state_.workWaiting(detecting)) {
        // Nothing to send: sleep until an edit, a command or the stop, or
        // until the bus is due for its unplug check.
        const auto left = std::chrono::ceil<Millis>(nextBusCheck_ - Clock::now());
        state_.waitForWork(std::max(left, Millis{0}), detecting);
        return;
    }
    // A handler writes its block in several steps; the comparison waits for
    // the last of them instead of sending a half-written block.
    if (detecting && !state_.hasPendingCommands())
        state_.pause(timing_.editSettle);
    std::optional<Command> taken = state_.beginPass();
    if (!taken)
        return;
    Command cmd = std::move(*taken);
    if (mode_ == Mode::Held) {
        // A refused or half-read unit gets nothing but the goodbye.
        if (cmd.number == pcGoodbye)
            serve(cmd, nullptr);
    } else if (cmd.number == pcNone) {
        if (mode_ == Mode::Editing) {
            DetectedChange change = ChangeDetector::detect(state_);
            if (change.command != pcNone)
                serve(Command::make(change.command), &change.sources);
        }
    } else {
        serve(cmd, nullptr);
    }
    state_.endPass();
    if (linkEndedByJob_) {
        linkEndedByJob_ = false;
        endLink();
        return;
    }
    // One pass per 100 ms at most: a knob that keeps turning sends its block
    // once per pass, and the pass after the last turn sends the last value.
    state_.pause(timing_.afterPass);
}

void UsbLinkTask::run()
{
    for (;;) {
        if (device_ && state_.connState() != connUsb)
            closeDevice();  // the link was ended elsewhere (the waiting screen)
        if (shouldEnd())
            break;

        if (state_.connState() == connBle) {
            state_.pause(timing_.usbWhileBle);
            continue;
        }

        // With a unit open the bus is looked at for its unplug only every
        // usbSearch; edits and commands in between go out without waiting for it.
        if (device_ && Clock::now() < nextBusCheck_) {
            servePass();
            continue;
        }
        nextBusCheck_ = Clock::now() + timing_.usbSearch;
        const std::vector<HidDeviceInfo> found = bus_.enumerate(kUsbVendorId, kUsbProductId);
        if (std::none_of(found.begin(), found.end(), [&](const HidDeviceInfo& d) { return d.path == deniedPath_; }))
            deniedPath_.clear();  // the node went away: report again when it comes back

        if (device_) {
            const bool stillThere = std::any_of(found.begin(), found.end(),
                                                [&](const HidDeviceInfo& d) { return d.path == devicePath_; });
            if (!stillThere) {
                endLink();
                continue;
            }
        } else if (state_.connState() == connNone && !found.empty()) {
            if (plugIn(found.front()))
                continue;
        }

        if (!device_) {
            state_.pause(timing_.usbSearch);
            continue;
        }
        servePass();
    }
    if (device_) {
        closeDevice();
        state_.setConnState(connNone);
    }
}

}  // namespace irr::link
