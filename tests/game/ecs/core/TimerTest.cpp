/*
 * Checks the Timer value type: the argument order of its constructor, conversion to seconds,
 * splitting of seconds into fields, text and equality.
 */
#include "game/ecs/core/Timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace game::ecs::core {
namespace {

TEST(TimerTest, ConstructorTakesMinutesSecondsHours) {
    Timer t(3, 7, 2);
    EXPECT_EQ(t.Minutes, 3);
    EXPECT_EQ(t.Seconds, 7);
    EXPECT_EQ(t.Hours, 2);
    EXPECT_EQ(t.ToFloat(), 7.0f + 180.0f + 7200.0f);
    // ToInt leaves the hours out: 3 * 60 + 7 is 187, while ToFloat above adds 7200 for two hours.
    EXPECT_EQ(t.ToInt(), 187);
    EXPECT_EQ(Timer::Zero.ToFloat(), 0.0f);
    EXPECT_EQ(Timer::Max.Hours, 2147483647);
    EXPECT_EQ(Timer::Max.Minutes, 2147483647);
    EXPECT_EQ(Timer::Max.Seconds, 2147483647);
}

TEST(TimerTest, IncrementReplacesTheValueWithTheSplitSeconds) {
    struct Case {
        float Seconds;
        int Hours, Minutes, Secs;
    };
    // Hours wrap after a day: 90061 seconds are 25 hours, 1 minute and 1 second, stored as 1, 1,
    // 1. Fractions are dropped, so 59.4 gives 59, yet 59.9996 is close enough to count as a full
    // minute.
    const std::vector<Case> cases = {
        {0.0f, 0, 0, 0},     {59.4f, 0, 0, 59},   {61.0f, 0, 1, 1},        {3725.5f, 1, 2, 5},
        {90061.0f, 1, 1, 1}, {59.9996f, 0, 1, 0}, {86400.0f * 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Timer t(9, 9, 9);
        t.Increment(c.Seconds);
        EXPECT_EQ(t.Hours, c.Hours) << c.Seconds;
        EXPECT_EQ(t.Minutes, c.Minutes) << c.Seconds;
        EXPECT_EQ(t.Seconds, c.Secs) << c.Seconds;
    }
    Timer t;
    for (float bad :
         {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        EXPECT_THROW(t.Increment(bad), std::invalid_argument);
    }
}

TEST(TimerTest, TextAndEquality) {
    // The text shows minutes and seconds, padded to at least two digits, and leaves out the hours.
    EXPECT_EQ(Timer(3, 7, 0).ToString(), "03 : 07");
    EXPECT_EQ(Timer(12, 45, 5).ToString(), "12 : 45");
    EXPECT_EQ(Timer(123, 0, 0).ToString(), "123 : 00");
    EXPECT_EQ(Timer(0, -5, 0).ToString(), "00 : -05");
    // Equality ignores hours, so 0 and 9 compare equal here.
    EXPECT_TRUE(Timer(3, 7, 0).Equals(Timer(3, 7, 9)));
    EXPECT_FALSE(Timer(3, 7, 0).Equals(Timer(3, 8, 0)));
    EXPECT_FALSE(Timer(3, 7, 0).Equals(Timer(4, 7, 0)));
}

}  // namespace
}  // namespace game::ecs::core
