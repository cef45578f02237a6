/*
 * Splits a count of seconds into the hours, minutes and seconds fields and turns those fields back
 * into numbers or text. Increment overwrites the fields instead of adding to them, so callers pass
 * the full time.
 */
#include "game/ecs/core/Timer.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace game::ecs::core {

float Timer::ToFloat() const {
    std::int64_t total = static_cast<std::int64_t>(Seconds) +
                         static_cast<std::int64_t>(Minutes) * 60 +
                         static_cast<std::int64_t>(Hours) * 3600;
    return static_cast<float>(total);
}

std::int32_t Timer::ToInt() const {
    // Unsigned arithmetic gives the wrap a defined result, where signed overflow would be
    // undefined: Timer::Max yields 2147483587.
    std::uint32_t total =
        static_cast<std::uint32_t>(Seconds) + static_cast<std::uint32_t>(Minutes) * 60u;
    return static_cast<std::int32_t>(total);
}

void Timer::Increment(float timer) {
    // The largest time span is about 9.2e14 seconds; anything beyond cannot be split.
    constexpr double MAX_SECONDS = 922337203685.0;
    double seconds = static_cast<double>(timer);
    if (!std::isfinite(seconds) || std::fabs(seconds) > MAX_SECONDS)
        throw std::invalid_argument(ErrorPrefix<Timer>() + "Can't split " + std::to_string(timer) +
                                    " seconds into a time span");
    // The cast truncates toward zero, so the half carries the sign of the value. 59.9996 becomes
    // 60000 ms, giving 1 minute 0 seconds.
    std::int64_t millis = static_cast<std::int64_t>(seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5));
    // Division and remainder keep the sign: -65 seconds gives Minutes -1 and Seconds -5.
    Seconds = static_cast<std::int32_t>((millis / 1000) % 60);
    Minutes = static_cast<std::int32_t>((millis / 60000) % 60);
    Hours = static_cast<std::int32_t>((millis / 3600000) % 24);
}

namespace {
std::string TwoDigits(std::int32_t v) {
    // Widened first, since the absolute value of the lowest 32-bit integer does not fit in 32
    // bits.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(v)));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}
}  // namespace

std::string Timer::ToString() const {
    return TwoDigits(Minutes) + " : " + TwoDigits(Seconds);
}

}  // namespace game::ecs::core
