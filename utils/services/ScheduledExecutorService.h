#pragma once
// ScheduledExecutorService: delayed actions on the main-thread scheduler, in real (unscaled)
// seconds, so an action touches game state on the thread that owns it. Dispose() (and the
// destructor) cancels every pending action; Schedule after Dispose runs nothing.
#include <cstdint>
#include <map>

#include "engine/di/Lifecycle.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/MainThreadScheduler.h"
#include "utils/services/IScheduledExecutorService.h"

namespace utils::services::Impl {

class ScheduledExecutorService final : public IScheduledExecutorService,
                                       public engine::di::IDisposable {
public:
    /// `scheduler` must outlive the service.
    explicit ScheduledExecutorService(engine::rx::MainThreadScheduler& scheduler)
        : _scheduler(scheduler) {}
    ~ScheduledExecutorService() override { Dispose(); }
    ScheduledExecutorService(const ScheduledExecutorService&) = delete;
    ScheduledExecutorService& operator=(const ScheduledExecutorService&) = delete;

    void Schedule(std::function<void()> action, float delaySeconds) override;
    void Dispose() override;
    /// Actions scheduled and neither run nor cancelled.
    std::size_t PendingCount() const { return _disposables.size(); }

private:
    engine::rx::MainThreadScheduler& _scheduler;
    // Pending actions by ticket; an action leaves the map when it runs.
    std::map<std::uint64_t, engine::rx::Disposable> _disposables;
    std::uint64_t _nextTicket = 1;
    bool _disposed = false;
};

/// The same contract without waiting: the action runs at once and the delay is ignored
/// (for tests and tools that need no timing).
class ScheduledExecutorServiceEmpty final : public IScheduledExecutorService {
public:
    void Schedule(std::function<void()> action, float) override {
        if (action)
            action();
    }
};

}  // namespace utils::services::Impl
