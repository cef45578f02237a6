/*
 * Checks two frame clocks that share a pattern: Advance moves one frame on and Now reads the
 * current values. The fixed clock moves by a constant step, while the real clock measures a time
 * source that the test injects and steers by hand.
 */
#include "engine/time/FrameClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::time::FixedStepClock;
using engine::time::RealClock;

TEST(FixedStepClock, AdvancesByItsStepAndCountsFrames) {
    FixedStepClock clock(0.02f);
    EXPECT_EQ(clock.Now().FrameCount, 0);
    for (int i = 0; i < 50; ++i)
        clock.Advance();
    const auto& t = clock.Now();
    EXPECT_EQ(t.FrameCount, 50);
    EXPECT_FLOAT_EQ(t.DeltaTime, 0.02f);
    // Summing fifty steps of 0.02 in floating point is inexact, hence the tolerance.
    EXPECT_NEAR(t.Time, 1.0, 1e-5);
    EXPECT_NEAR(t.UnscaledTime, 1.0, 1e-5);
}

TEST(FixedStepClock, TimeScaleChangesScaledTimeOnly) {
    FixedStepClock clock(0.1f);
    clock.Advance();
    clock.SetTimeScale(0.0f);
    clock.Advance();
    clock.SetTimeScale(2.0f);
    const auto& t = clock.Advance();
    EXPECT_FLOAT_EQ(t.DeltaTime, 0.2f);
    EXPECT_FLOAT_EQ(t.UnscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(t.TimeScale, 2.0f);
    EXPECT_NEAR(t.Time, 0.1 + 0.0 + 0.2, 1e-6);
    EXPECT_NEAR(t.UnscaledTime, 0.3, 1e-6);
    // Negative scales are clamped to zero, so scaled time can stop but not reverse.
    clock.SetTimeScale(-3.0f);
    EXPECT_FLOAT_EQ(clock.TimeScale(), 0.0f);
}

TEST(FixedStepClock, RejectsNonPositiveSteps) {
    EXPECT_THROW(FixedStepClock(0.0f), std::invalid_argument);
    EXPECT_THROW(FixedStepClock(-1.0f), std::invalid_argument);
}

TEST(RealClock, FirstFrameIsZeroAndLongGapsAreCapped) {
    double now = 100.0;
    RealClock clock(0.25f, [&] { return now; });
    EXPECT_FLOAT_EQ(clock.Advance().DeltaTime, 0.0f);
    now += 0.016;
    EXPECT_NEAR(clock.Advance().UnscaledDeltaTime, 0.016f, 1e-6);
    now += 5.0;  // a suspended window
    EXPECT_FLOAT_EQ(clock.Advance().UnscaledDeltaTime, 0.25f);
    now -= 1.0;  // a source that goes backwards never yields negative time
    EXPECT_FLOAT_EQ(clock.Advance().UnscaledDeltaTime, 0.0f);
    EXPECT_EQ(clock.Now().FrameCount, 4);
    // Capped and zero deltas are what accumulate: 0 + 0.016 + 0.25 + 0 = 0.266, over four frames.
    EXPECT_NEAR(clock.Now().UnscaledTime, 0.266, 1e-5);
}
