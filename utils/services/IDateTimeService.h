#pragma once
// The device clock. UTC instants are system_clock time points; local time carries the UTC
// offset that applied at that instant.
#include <chrono>

namespace utils::services {

struct DateTimeOffset {
    /// The instant.
    std::chrono::system_clock::time_point Utc;
    /// Local time minus UTC at that instant.
    std::chrono::seconds Offset{0};

    /// The local wall-clock reading (Utc + Offset) as a time point.
    std::chrono::system_clock::time_point LocalClock() const { return Utc + Offset; }
};

class IDateTimeService {
public:
    virtual ~IDateTimeService() = default;
    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
    virtual DateTimeOffset Now() const = 0;
};

}  // namespace utils::services
