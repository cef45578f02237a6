#pragma once
// The background executors: every Execute gets a Worker and a thread of its own at the lowest
// scheduling priority, started on the next frame of the main-thread scheduler; the
// main-thread callback runs in the frame in which the scheduler first sees the thread
// finished (up to one frame after it did). Tasks are independent: one executor may be shared
// by every storage of the run.
//
// The scheduler must outlive the executor. Disposing (the destructor does it too) drops the
// callbacks that have not run yet and lets running threads finish within a bounded wait.
#include <memory>
#include <optional>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "storage/BackgroundThreads.h"
#include "storage/ISeparateThreadExecutor.h"

namespace storage {

template <class T = void>
class DefaultSeparateThreadExecutor : public ISeparateThreadExecutor<T> {
public:
    using Inject = engine::di::Deps<engine::rx::MainThreadScheduler>;
    using Interfaces = engine::di::Implements<ISeparateThreadExecutor<T>>;

    /// Keeps the scheduler alive for as long as the executor.
    explicit DefaultSeparateThreadExecutor(
        std::shared_ptr<engine::rx::MainThreadScheduler> scheduler)
        : DefaultSeparateThreadExecutor(*scheduler) {
        _scheduler = std::move(scheduler);
    }
    explicit DefaultSeparateThreadExecutor(
        engine::rx::MainThreadScheduler& scheduler,
        std::chrono::milliseconds shutdownWait = BackgroundThreads::DEFAULT_SHUTDOWN_WAIT)
        : _threads(scheduler, shutdownWait) {}

    void Execute(std::function<T()> func, std::function<void(T)> mainThreadAction,
                 std::function<void()> onFailure = {}) override {
        // The result slot is written by the task's thread before its completion flag is
        // released, and read on the main thread only after that flag has been acquired.
        auto result = std::make_shared<std::optional<T>>();
        _threads.Start(
            [func = std::move(func), result] { result->emplace(func()); },
            [result, main = std::move(mainThreadAction), fail = std::move(onFailure)](bool failed) {
                if (!failed)
                    main(std::move(**result));
                else if (fail)
                    fail();
            });
    }

    void Dispose() { _threads.Dispose(); }

private:
    std::shared_ptr<engine::rx::MainThreadScheduler> _scheduler;
    BackgroundThreads _threads;
};

template <>
class DefaultSeparateThreadExecutor<void> : public ISeparateThreadExecutor<void>,
                                            public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<engine::rx::MainThreadScheduler>;
    using Interfaces = engine::di::Implements<ISeparateThreadExecutor<void>>;

    /// Keeps the scheduler alive for as long as the executor.
    explicit DefaultSeparateThreadExecutor(
        std::shared_ptr<engine::rx::MainThreadScheduler> scheduler)
        : DefaultSeparateThreadExecutor(*scheduler) {
        _scheduler = std::move(scheduler);
    }
    explicit DefaultSeparateThreadExecutor(
        engine::rx::MainThreadScheduler& scheduler,
        std::chrono::milliseconds shutdownWait = BackgroundThreads::DEFAULT_SHUTDOWN_WAIT)
        : _threads(scheduler, shutdownWait) {}

    void Execute(std::function<void()> action, std::function<void()> mainThreadAction,
                 std::function<void()> onFailure = {}) override {
        worker = _threads.Start(std::move(action), [main = std::move(mainThreadAction),
                                                    fail = std::move(onFailure)](bool failed) {
            if (!failed)
                main();
            else if (fail)
                fail();
        });
    }

    /// Called at the end of the run (the project context disposes it).
    void Dispose() override { _threads.Dispose(); }

    /// The worker of the most recently started task (earlier ones are not tracked here).
    std::shared_ptr<Worker> worker;

private:
    std::shared_ptr<engine::rx::MainThreadScheduler> _scheduler;
    BackgroundThreads _threads;
};

}  // namespace storage
