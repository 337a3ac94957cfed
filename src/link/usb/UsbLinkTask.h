#pragma once
// The USB link task: looks for the unit on the HID bus, opens it when it is
// plugged in and closes it when it is gone, shows the firmware page for a unit
// in recovery mode, reads a normal unit out, then sends every change of the
// preset and settings images and serves the command queue, one pass at a time.
//
// run() is the whole task; the window starts it on a thread of its own and
// joins it at close after requestStop(). Every pause wakes at once on stop.

#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/core/Timing.h"
#include "link/frames/ChangeDetector.h"
#include "link/frames/FrameSender.h"
#include "link/transport/HidTransport.h"
#include "link/usb/UsbJobs.h"

#include <chrono>
#include <memory>
#include <string>

namespace irr::link {

class UsbLinkTask {
public:
    UsbLinkTask(LinkState& state, HidBus& bus, LinkUi& ui, JobRunner& jobs, const Timing& timing = Timing{});
    ~UsbLinkTask();
    UsbLinkTask(const UsbLinkTask&) = delete;
    UsbLinkTask& operator=(const UsbLinkTask&) = delete;

    // Runs until StopThreads is set and no command is waiting for the USB link;
    // closes the unit before it returns.
    void run();

    static std::string accessProblemText(const std::string& path);
    // The failure screen's text after a frame the unit would not take.
    static std::string lostFrameText();

private:
    enum class Mode {
        Editing,   // read out: detect changes and serve every command
        Recovery,  // firmware page: serve commands, nothing to detect
        Held,      // refused or failed read-out: wait for the unplug
    };

    bool shouldEnd() const;
    void closeDevice();          // closes the handle only
    void endLink();              // closes the handle, then ConnState 0 and the waiting screen
    bool plugIn(const HidDeviceInfo& info);
    void servePass();
    void serve(const Command& cmd, const FrameSources* detected);
    bool sendFrame(const Frame& frame);  // tried twice
    void holdAfterLostFrame();
    void rereadAfterReset(const Command& cmd);

    LinkState& state_;
    HidBus& bus_;
    LinkUi& ui_;
    JobRunner& jobs_;
    const Timing timing_;

    std::unique_ptr<HidDevice> device_;
    std::unique_ptr<HidExchange> hid_;
    FrameSender sender_;
    std::string devicePath_;
    std::string HidProduct;
    Mode mode_ = Mode::Held;
    std::string deniedPath_;
    bool linkEndedByJob_ = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextBusCheck_{};  // when the open unit's presence is looked at next  // the job that just ran left a unit that goes away  // access problem already reported for this node
};

}  // namespace irr::link
