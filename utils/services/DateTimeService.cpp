/*
 * Reads the system clock, either as a bare UTC instant or paired with the local offset.
 */
#include "utils/services/DateTimeService.h"

#include <ctime>

namespace utils::services::Impl {

std::chrono::system_clock::time_point DateTimeService::UtcNow() const {
    return std::chrono::system_clock::now();
}

DateTimeOffset DateTimeService::Now() const {
    DateTimeOffset now;
    now.Utc = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now.Utc);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff counts seconds east of UTC, daylight saving included, so UTC+2 gives 7200.
    now.Offset = std::chrono::seconds(local.tm_gmtoff);
    return now;
}

}  // namespace utils::services::Impl
