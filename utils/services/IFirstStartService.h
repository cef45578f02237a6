#pragma once
#include <chrono>
#include <functional>
#include <optional>

namespace utils::services {

class IFirstStartService {
public:
    virtual ~IFirstStartService() = default;
    /// Marks this start; runs `firstStartAction` (may be empty) only on the device's first.
    virtual void SaveFirstStart(std::function<void()> firstStartAction) = 0;
    /// When the device first started (UTC, whole seconds), or nothing before the first
    /// SaveFirstStart.
    virtual std::optional<std::chrono::system_clock::time_point> GetFirstStartTimeUtc() = 0;
};

}  // namespace utils::services
