#pragma once
// IntervalTimeManager: a countdown in whole seconds of real (unscaled) time on the main-thread
// scheduler. A countdown of 3 s publishes 3, 2, 1 and 0 at seconds 0 to 3 and Elapsed at
// second 4; a fractional one (2.5 s) publishes 2.5, 1.5, 0.5, -0.5 and then Elapsed.
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/rx/Subject.h"
#include "utils/services/IIntervalTimeManager.h"

namespace utils::services::Impl {

class IntervalTimeManager final : public IIntervalTimeManager {
public:
    /// `scheduler` must outlive the manager; the ticks end with the manager.
    explicit IntervalTimeManager(engine::rx::MainThreadScheduler& scheduler)
        : _scheduler(scheduler) {}

    engine::rx::Observable<engine::rx::Unit> Elapsed() const override {
        return _elapsed.AsObservable();
    }
    engine::rx::Observable<TimeSpan> RemainTimeUpdated() const override {
        return _remainTimeUpdated.AsObservable();
    }
    void StartTimer(TimeSpan interval) override;

private:
    void OnTick();

    engine::rx::MainThreadScheduler& _scheduler;
    engine::rx::Subject<engine::rx::Unit> _elapsed;
    engine::rx::Subject<TimeSpan> _remainTimeUpdated;
    const TimeSpan _secondInterval{1.0};
    TimeSpan _remainTimeInterval{0.0};
    engine::rx::CompositeDisposable _disposables;
};

}  // namespace utils::services::Impl
