#pragma once
// The version task: once per run, on its own thread, it fetches the version
// number and the description from the maker's web host and hands them to the
// window's version step on the main thread. Any failure ends it without a word.

#include "editor/version/VersionCheck.h"
#include "editor/tasks/StartupHooks.h"

#include <functional>
#include <memory>
#include <optional>

namespace irr::editor {

struct VersionCheckConfig {
    std::optional<QUrl> host = versionCheckHost();  // nothing: the check does not run
    VersionCheckLimits limits;
    // Made on the task's own thread; empty means the real HTTPS fetcher.
    std::function<std::unique_ptr<PageFetcher>()> makeFetcher;
};

// The hook for StartupHooks::checkNewVersionThread. The task ends promptly
// once StopThreads is set, also in the middle of a request.
TaskFactory versionCheckTask(VersionCheckConfig config = {});

}  // namespace irr::editor
