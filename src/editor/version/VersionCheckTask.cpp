/*
 * Builds the task in two stages: the outer lambda looks at the context and decides whether there
 * is anything to do, and the body it returns makes a fetcher, fetches both texts and hands them to
 * the step through the main thread.
 */
#include "editor/version/VersionCheckTask.h"

#include "editor/version/HttpsFetcher.h"
#include "threads/MainThreadCall.h"

namespace irr::editor {

TaskFactory versionCheckTask(VersionCheckConfig config)
{
    return [config = std::move(config)](const TaskContext& context) -> TaskBody {
        // An empty body is the answer when the host, the step or the main thread is not there.
        if (!config.host || !context.versionCheckStep || !context.mainThread)
            return {};
        return [config, state = context.state, mainThread = context.mainThread,
                step = context.versionCheckStep] {
            const auto stopRequested = [state] { return state->StopThreads.load(std::memory_order_acquire); };
            try {
                std::unique_ptr<PageFetcher> fetcher =
                    config.makeFetcher ? config.makeFetcher() : std::make_unique<HttpsFetcher>();
                if (!fetcher)
                    return;
                std::optional<VersionCheckResult> result =
                    fetchVersionInfo(*fetcher, *config.host, config.limits, stopRequested);
                // Asked once more, as a stop can come in just after the fetch has succeeded.
                if (!result || stopRequested())
                    return;
                // Waits for the step; withdrawn (and never run) once the window closes.
                mainThread->run([step, texts = std::move(*result)] { step(texts.versionText, texts.versionDesc); });
            } catch (...) {
                // Offline or otherwise: the check simply does not happen.
            }
        };
    };
}

}  // namespace irr::editor
