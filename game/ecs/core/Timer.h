#pragma once
// Timer: a level-timer value of whole hours, minutes and seconds.
#include <cstdint>
#include <string>

namespace game::ecs::core {

struct Timer {
    std::int32_t Hours = 0;
    std::int32_t Minutes = 0;
    std::int32_t Seconds = 0;

    Timer() = default;
    /// Note the parameter order: minutes, seconds, hours.
    Timer(std::int32_t minutes, std::int32_t seconds, std::int32_t hours)
        : Hours(hours), Minutes(minutes), Seconds(seconds) {}

    static const Timer Zero;
    /// Every field 2147483647.
    static const Timer Max;

    /// Seconds + Minutes * 60 + Hours * 3600, as float (computed in 64-bit integers).
    float ToFloat() const;
    /// Seconds + Minutes * 60; hours are not counted (wraps like 32-bit integer arithmetic).
    std::int32_t ToInt() const;
    /// Replaces the value with `timer` seconds split into a time span: whole seconds modulo 60,
    /// whole minutes modulo 60, whole hours modulo 24 (days are dropped). The time is rounded
    /// to the nearest millisecond first. Throws std::invalid_argument when `timer` is not
    /// finite or too large for a time span.
    void Increment(float timer);
    /// "MM : SS", each at least two digits, e.g. "03 : 07".
    std::string ToString() const;
    /// True when minutes and seconds are equal; hours are ignored.
    bool Equals(const Timer& other) const {
        return Minutes == other.Minutes && Seconds == other.Seconds;
    }
};

inline const Timer Timer::Zero{};
inline const Timer Timer::Max{2147483647, 2147483647, 2147483647};

}  // namespace game::ecs::core
