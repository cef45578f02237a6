#pragma once
#include <chrono>

#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

namespace utils::services {

/// Seconds with a fraction; a countdown's remainder may go negative.
using TimeSpan = std::chrono::duration<double>;

class IIntervalTimeManager {
public:
    virtual ~IIntervalTimeManager() = default;
    /// Fires once when a countdown has run out.
    virtual engine::rx::Observable<engine::rx::Unit> Elapsed() const = 0;
    /// The remaining time: the full interval at the start, then once per second.
    virtual engine::rx::Observable<TimeSpan> RemainTimeUpdated() const = 0;
    /// Starts a countdown of `interval`, cancelling one that runs.
    virtual void StartTimer(TimeSpan interval) = 0;
};

}  // namespace utils::services
