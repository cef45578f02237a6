#pragma once
#include <functional>

namespace utils::services {

class IScheduledExecutorService {
public:
    virtual ~IScheduledExecutorService() = default;
    /// Runs `action` once, `delaySeconds` later.
    virtual void Schedule(std::function<void()> action, float delaySeconds) = 0;
};

}  // namespace utils::services
