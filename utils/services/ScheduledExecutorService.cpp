/*
 * Runs delayed actions through scheduler timers, keeping each timer's handle in a map under its
 * ticket so that it can be cancelled until it fires.
 */
#include "utils/services/ScheduledExecutorService.h"

namespace utils::services::Impl {

void ScheduledExecutorService::Schedule(std::function<void()> action, float delaySeconds) {
    if (_disposed || !action)
        return;
    const std::uint64_t ticket = _nextTicket++;
    engine::rx::Disposable handle = _scheduler.Timer(delaySeconds, engine::rx::TimeKind::Unscaled)
                                        .Subscribe([this, ticket, action = std::move(action)] {
                                            // Erased before the action runs, so PendingCount() no
                                            // longer counts it and a throwing action leaves no
                                            // entry behind.
                                            _disposables.erase(ticket);
                                            action();
                                        });
    // A zero delay still waits for the next Tick, so the handle is always stored first.
    _disposables.emplace(ticket, std::move(handle));
}

void ScheduledExecutorService::Dispose() {
    _disposed = true;
    // Moved out first, so the loop walks a local map.
    auto pending = std::move(_disposables);
    _disposables.clear();
    for (auto& [ticket, handle] : pending)
        handle.Dispose();
}

}  // namespace utils::services::Impl
