#pragma once
// The window's way to the running Bluetooth LE task: the password overlay's
// CONFIRM and the preset list's download and select go through here. The task
// attaches itself while it runs and detaches before it ends, so a click that
// comes while no task runs (or while it is ending) does nothing instead of
// reaching a task that is gone.

#include "editor/tasks/StartupHooks.h"
#include "link/core/PresetConfig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace irr::link {
class BleCentral;
class BleLinkTask;
}  // namespace irr::link

namespace irr::editor {

// What the window asks of the Bluetooth LE task. Each call returns false when
// nothing was sent (no task, or no Bluetooth LE link up).
class BleTaskCalls {
public:
    virtual ~BleTaskCalls() = default;
    // The PIN as typed; it is sent and kept nowhere.
    virtual bool sendPassword(std::int32_t pin) = 0;
    virtual bool requestPresetDownload(link::Byte preset) = 0;
    virtual bool sendSelectPreset(link::Byte preset) = 0;
    // Looks for the unit at once, also while waiting after a refusal.
    virtual void searchNow() = 0;
};

class BleTaskHandle final : public BleTaskCalls {
public:
    // Called by the task's thread around its run. detach() waits for a call
    // in progress, so the task may be destroyed once it returns.
    void attach(link::BleLinkTask& task);
    void detach();

    bool sendPassword(std::int32_t pin) override;
    bool requestPresetDownload(link::Byte preset) override;
    bool sendSelectPreset(link::Byte preset) override;
    void searchNow() override;

private:
    std::mutex mutex_;
    link::BleLinkTask* task_ = nullptr;  // under mutex_
};

// Makes the central the task talks through; called on the task's thread.
using BleCentralFactory = std::function<std::unique_ptr<link::BleCentral>()>;

// The Bluetooth LE link task as a start-up hook: the central and the task live
// in the task's body on its thread, and the task is attached to `handle` for
// as long as it runs. The body ends once StopThreads is set.
TaskFactory bleLinkTaskFactory(std::shared_ptr<BleTaskHandle> handle, BleCentralFactory makeCentral);

}  // namespace irr::editor
