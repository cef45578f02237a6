#pragma once
#include "utils/services/IDateTimeService.h"

namespace utils::services::Impl {

/// The platform clock, as UTC and as local time with its offset (from the system's zone).
class DateTimeService final : public IDateTimeService {
public:
    std::chrono::system_clock::time_point UtcNow() const override;
    DateTimeOffset Now() const override;
};

}  // namespace utils::services::Impl
