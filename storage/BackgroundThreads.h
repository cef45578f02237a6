#pragma once
// The machinery shared by both forms of DefaultSeparateThreadExecutor: one routine on the
// main-thread scheduler per task, which starts the task's thread on its first step and, once
// the thread has finished, joins it and runs the task's main-thread completion.
//
// Shutdown (Dispose, also run by the destructor): completions that have not run yet never
// run; threads still working get up to `shutdownWait` to finish (a file task is never cut in
// the middle of its swap this way) and are then left to end on their own, with a warning.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/rx/MainThreadScheduler.h"

namespace storage {

/// The per-task state shared by the task's thread and the main thread.
class Worker {
public:
    /// Written by the task's thread; true once the task has finished (result stored first).
    bool IsComplete() const { return _isComplete.load(std::memory_order_acquire); }

private:
    friend class BackgroundThreads;
    std::function<void()> _action;
    std::thread _thread;
    std::atomic<bool> _isComplete{false};
    std::exception_ptr _error;
};

class BackgroundThreads {
public:
    static constexpr std::chrono::milliseconds DEFAULT_SHUTDOWN_WAIT{5000};

    BackgroundThreads(engine::rx::MainThreadScheduler& scheduler,
                      std::chrono::milliseconds shutdownWait);
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    /// Schedules `body` on a new thread at the next frame; `onMain(failed)` runs on the main
    /// thread in the first frame that sees it finished. Returns the task's worker.
    std::shared_ptr<Worker> Start(std::function<void()> body,
                                  std::function<void(bool failed)> onMain);

    /// Ends the executor: see the note at the top. Idempotent.
    void Dispose();
    bool IsDisposed() const { return _shared->Disposed; }

private:
    struct Shared {
        bool Disposed = false;
        std::vector<std::shared_ptr<Worker>> Running;  // threads started and not yet joined
    };
    static void RunThread(const std::shared_ptr<Worker>& worker);
    static void LowerPriority();

    engine::rx::MainThreadScheduler& _scheduler;
    std::chrono::milliseconds _shutdownWait;
    std::shared_ptr<Shared> _shared;
};

}  // namespace storage
