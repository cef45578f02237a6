/*
 * Runs a countdown on scheduler ticks, publishing the remainder and then one final event.
 * StartTimer and OnTick both end a countdown by clearing the subscription.
 */
#include "utils/services/IntervalTimeManager.h"

namespace utils::services::Impl {

void IntervalTimeManager::StartTimer(TimeSpan interval) {
    _disposables.Clear();
    _remainTimeUpdated.OnNext(interval);
    _remainTimeInterval = interval;
    _scheduler.Interval(static_cast<float>(_secondInterval.count()), engine::rx::TimeKind::Unscaled)
        .Subscribe([this] { OnTick(); })
        .AddTo(_disposables);
}

void IntervalTimeManager::OnTick() {
    if (_remainTimeInterval <= TimeSpan::zero()) {
        // Cleared before publishing, so a subscriber can call StartTimer without its new countdown
        // being cancelled.
        _disposables.Clear();
        _elapsed.OnNext(engine::rx::Unit{});
        return;
    }
    _remainTimeInterval -= _secondInterval;
    _remainTimeUpdated.OnNext(_remainTimeInterval);
}

}  // namespace utils::services::Impl
