/*
 * Drives the scheduler by hand from a clock with a fixed step, so the frame on which work runs can
 * be predicted exactly. A test registers work through a subscription or a routine, ticks some
 * frames, then compares the recorded frame numbers, order or call counts. Time advances before
 * each tick, so a callback that reads the clock sees the frame being ticked. The cases cover frame
 * timers, timers in seconds, intervals, per-frame work, disposal and callbacks that throw.
 */
#include "engine/rx/MainThreadScheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/time/FrameClock.h"

using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::rx::Disposable;
using engine::rx::MainThreadScheduler;
using engine::rx::TimeKind;
using engine::time::FixedStepClock;

namespace {
// GoogleTest builds a new fixture for each test, so frame counts and registered work never carry
// over from one test to another.
struct SchedulerFixture : ::testing::Test {
    FixedStepClock clock{0.1f};
    MainThreadScheduler scheduler;
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scheduler.Tick(clock.Advance());
    }
    std::int64_t Frame() const { return clock.Now().FrameCount; }
};
}  // namespace

TEST_F(SchedulerFixture, NextFrameRunsOnTheFollowingTickOnly) {
    std::vector<std::int64_t> at;
    Frames(2);
    // Registered after frame 2, so it is due on frame 3; the two further ticks show that it does
    // not repeat.
    scheduler.NextFrame().Subscribe([&] { at.push_back(Frame()); });
    Frames(3);
    EXPECT_EQ(at, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(SchedulerFixture, TimerFrameFiresOnTheNthTickAfterRegistration) {
    struct Case {
        int frames;
        std::int64_t expectedFrame;
    };
    // Counts of zero or below behave as one: 0 and -3 both fire on frame 1, never during
    // registration.
    for (Case c : {Case{15, 15}, Case{1, 1}, Case{0, 1}, Case{-3, 1}}) {
        FixedStepClock local(0.1f);
        MainThreadScheduler s;
        std::vector<std::int64_t> at;
        int completed = 0;
        s.TimerFrame(c.frames).Subscribe([&] { at.push_back(local.Now().FrameCount); },
                                         [&] { ++completed; });
        for (int i = 0; i < 20; ++i)
            s.Tick(local.Advance());
        EXPECT_EQ(at, (std::vector<std::int64_t>{c.expectedFrame})) << c.frames;
        EXPECT_EQ(completed, 1) << c.frames;
    }
}

TEST_F(SchedulerFixture, AFrameTimerDisposedBeforeItFiresNeverCallsBack) {
    int calls = 0;
    Disposable d = scheduler.TimerFrame(5).Subscribe([&] { ++calls; });
    Frames(4);
    d.Dispose();
    Frames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(SchedulerFixture, WorkDisposedEarlierInTheSameTickDoesNotRun) {
    int calls = 0;
    Disposable victim;
    scheduler.NextFrame().Subscribe([&] { victim.Dispose(); });
    // Both callbacks are due on tick 1. The first one registered runs first and disposes this
    // handle, which it captured by reference and so sees as assigned here.
    victim = scheduler.NextFrame().Subscribe([&] { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerFixture, EveryUpdateRunsEachTickAndCanDisposeItself) {
    std::vector<std::int64_t> frames;
    Disposable d;
    d = scheduler.EveryUpdate().Subscribe([&](std::int64_t f) {
        frames.push_back(f);
        if (frames.size() == 3)
            d.Dispose();
    });
    Frames(6);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(SchedulerFixture, WorkRegisteredDuringATickWaitsForTheNextTick) {
    std::vector<std::string> log;
    scheduler.NextFrame().Subscribe([&] {
        log.push_back("outer@" + std::to_string(Frame()));
        scheduler.NextFrame().Subscribe([&] { log.push_back("inner@" + std::to_string(Frame())); });
    });
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "inner@2"}));
}

TEST_F(SchedulerFixture, DueWorkRunsInRegistrationOrder) {
    std::vector<int> order;
    // Registered first but due on tick 2, so it comes last. Tick 1 runs the routine and then the
    // next-frame work, giving 2, 3, 1.
    scheduler.TimerFrame(2).Subscribe([&] { order.push_back(1); });
    scheduler.StartRoutine([&] {
        order.push_back(2);
        return false;
    });
    scheduler.NextFrame().Subscribe([&] { order.push_back(3); });
    Frames(2);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
}

TEST_F(SchedulerFixture, TimersCountScaledOrUnscaledSecondsAfterRegistration) {
    clock.SetTimeScale(0.5f);
    std::int64_t scaledAt = -1, unscaledAt = -1;
    scheduler.Timer(1.0f).Subscribe([&] { scaledAt = Frame(); });
    scheduler.Timer(1.0f, TimeKind::Unscaled).Subscribe([&] { unscaledAt = Frame(); });
    Frames(30);
    EXPECT_EQ(unscaledAt, 10);  // ten 0.1 s frames
    EXPECT_EQ(scaledAt, 20);    // twenty 0.05 s frames
}

TEST_F(SchedulerFixture, IntervalEmitsOncePerPeriodAndStopsWhileTimeIsFrozen) {
    std::vector<std::int64_t> at;
    std::vector<std::int64_t> index;
    // Frames 10 and 20 emit, and frame 25 leaves half a period counted. The 20 frozen frames add
    // nothing, so five more frames after frame 45 complete the period at frame 50.
    scheduler.Interval(1.0f).Subscribe([&](std::int64_t i) {
        at.push_back(Frame());
        index.push_back(i);
    });
    Frames(25);
    clock.SetTimeScale(0.0f);
    Frames(20);
    clock.SetTimeScale(1.0f);
    Frames(6);
    EXPECT_EQ(at, (std::vector<std::int64_t>{10, 20, 50}));
    EXPECT_EQ(index, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(SchedulerFixture, ALongFrameEmitsAnIntervalOnceAndKeepsTheRemainder) {
    FixedStepClock slow(2.5f);
    MainThreadScheduler s;
    int calls = 0;
    // The 2.5 s frame spans two whole periods but gives a single call. Without the carried
    // remainder, the following 0.6 s would fall short of a period and the second call would not
    // come.
    s.Interval(1.0f).Subscribe([&] { ++calls; });
    s.Tick(slow.Advance());
    EXPECT_EQ(calls, 1);
    slow.SetStep(0.6f);
    s.Tick(slow.Advance());  // 0.5 carried + 0.6
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerFixture, RoutinesStepOncePerFrameUntilTheyReturnFalse) {
    // The shape the background executors use: poll a flag once per frame, then finish.
    bool workerDone = false;
    int polls = 0;
    std::int64_t finishedAt = -1;
    // Polls on frames 1 to 3 find the flag unset. The poll on frame 4 sees it and returns false,
    // so frames 5 and 6 do not poll: four polls in all.
    scheduler.StartRoutine([&](const engine::time::FrameTime& f) {
        ++polls;
        if (!workerDone)
            return true;
        finishedAt = f.FrameCount;
        return false;
    });
    Frames(3);
    workerDone = true;
    Frames(3);
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(finishedAt, 4);
}

TEST_F(SchedulerFixture, AThrowingCallbackIsLoggedAndOthersStillRun) {
    LogCapture capture;
    int ok = 0, repeating = 0;
    scheduler.NextFrame().Subscribe([] { throw std::runtime_error("boom"); });
    scheduler.EveryUpdate().Subscribe([&] {
        ++repeating;
        throw std::runtime_error("again");
    });
    scheduler.NextFrame().Subscribe([&] { ++ok; });
    Frames(3);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(repeating, 3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[MainThreadScheduler] boom"));
    // One error from the next-frame callback plus three from the repeating one, which stays
    // registered although it throws on each tick.
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 4u);
}
