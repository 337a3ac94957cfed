#include "editor/connection/BleTaskHandle.h"

#include "link/ble/BleLinkTask.h"
#include "link/transport/BleCentral.h"

namespace irr::editor {

void BleTaskHandle::attach(link::BleLinkTask& task)
{
    std::lock_guard lock(mutex_);
    task_ = &task;
}

void BleTaskHandle::detach()
{
    std::lock_guard lock(mutex_);
    task_ = nullptr;
}

// The lock is held across the call: the task's writes are bounded in time, and
// holding it keeps the task alive until the call is over.
bool BleTaskHandle::sendPassword(std::int32_t pin)
{
    std::lock_guard lock(mutex_);
    return task_ && task_->sendPassword(pin);
}

bool BleTaskHandle::requestPresetDownload(link::Byte preset)
{
    std::lock_guard lock(mutex_);
    return task_ && task_->requestPresetDownload(preset);
}

bool BleTaskHandle::sendSelectPreset(link::Byte preset)
{
    std::lock_guard lock(mutex_);
    return task_ && task_->sendSelectPreset(preset);
}

void BleTaskHandle::searchNow()
{
    std::lock_guard lock(mutex_);
    if (task_)
        task_->searchNow();
}

TaskFactory bleLinkTaskFactory(std::shared_ptr<BleTaskHandle> handle, BleCentralFactory makeCentral)
{
    if (!handle)
        handle = std::make_shared<BleTaskHandle>();
    return [handle = std::move(handle), makeCentral = std::move(makeCentral)](const TaskContext& context) -> TaskBody {
        // Everything the task uses is owned by the body, so a task that outlives
        // a join that gave up still touches only live objects.
        return [handle, makeCentral, state = context.state, ui = context.ui, timing = context.timing] {
            std::unique_ptr<link::BleCentral> central = makeCentral ? makeCentral() : nullptr;
            if (!central) {
                idleUntilStop(TaskContext{state, ui, nullptr, timing, {}})();
                return;
            }
            link::BleLinkTask task(*state, *central, *ui, timing);
            struct Attachment {
                BleTaskHandle& handle;
                Attachment(BleTaskHandle& h, link::BleLinkTask& t) : handle(h) { handle.attach(t); }
                ~Attachment() { handle.detach(); }
            } attachment(*handle, task);
            task.run();
        };
    };
}

}  // namespace irr::editor
