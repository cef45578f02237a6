/*
 * Drives a TweenManager with hand-made frames and checks the values its tweens write. A tween
 * reads through a getter, writes through a setter and moves only when the manager's Update or a
 * call on its handle moves it. Sequences place tweens on a shared timeline and then control them.
 * The tests cover timing, loops, callbacks, lifetime of targets and misuse, and end with shakes
 * and punches, whose motion is checked by bounds and repeatability. Most timings are fractions
 * that binary floats hold exactly, which makes close comparisons possible.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::core::Color;
using engine::core::Lifetime;
using engine::core::Ref;
using engine::core::Vector3;
using namespace engine::tween;

namespace {

// 1/8 s frames are exact in binary, so timings compare exactly.
constexpr float DT = 0.125f;

// Gives each test a fresh manager. Setters capture the floats by reference, so a tweened variable
// has to outlive the updates that write to it.
struct Fixture : ::testing::Test {
    TweenManager tweens;
    float value = 0.0f;
    float other = 0.0f;

    // Linear easing makes the expected value simple arithmetic: start + (end - start) * elapsed /
    // duration.
    Tween Linear(float& v, float end, float duration) {
        return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
            .SetEase(Ease::Linear);
    }
    void Run(float seconds, float dt = DT) {
        // Runs whole frames until the time is covered, so a remainder costs a full frame. The
        // small margin keeps rounding in the sum from adding an extra frame. Scaled and unscaled
        // time advance alike here.
        for (float t = 0.0f; t < seconds - 1e-6f; t += dt)
            tweens.Update(dt, dt);
    }
};

// A scene-object stand-in: it owns a Lifetime and a value written by tweens.
struct Thing {
    Lifetime Life;
    float Value = 0.0f;
    // Pairs the raw pointer with a watch on Life, which lets a tween notice that the object has
    // been destroyed.
    Ref<Thing> AsRef() { return Ref<Thing>(this, Life.Watch()); }
};

}  // namespace

TEST_F(Fixture, MovesFromTheCurrentValueToTheEndWithTheEase) {
    value = 2.0f;
    int completed = 0;
    Linear(value, 4.0f, 1.0f).OnComplete([&] { ++completed; });
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 3.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // No ease is set on this one, so it shows the default: OutQuad gives 0.75 halfway.
    float eased = 0.0f;
    tweens.To([&] { return eased; }, [&](float x) { eased = x; }, 1.0f, 1.0f);  // OutQuad
    Run(0.5f);
    EXPECT_FLOAT_EQ(eased, 0.75f);
}

TEST_F(Fixture, VectorAndColourTweens) {
    engine::core::Vector2 anchored(0, 10);
    tweens
        .To([&] { return anchored; }, [&](engine::core::Vector2 v) { anchored = v; },
            engine::core::Vector2(4, -10), 1.0f)
        .SetEase(Ease::Linear);
    Vector3 pos(1, 1, 1);
    Color col(0, 0, 0, 0);
    tweens.To([&] { return pos; }, [&](Vector3 v) { pos = v; }, Vector3(3, 1, -1), 1.0f)
        .SetEase(Ease::Linear);
    tweens.To([&] { return col; }, [&](Color c) { col = c; }, Color(1, 0.5f, 0, 1), 1.0f)
        .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_EQ(pos, Vector3(2, 1, 0));
    EXPECT_EQ(anchored, engine::core::Vector2(2, 0));
    EXPECT_EQ(col, Color(0.5f, 0.25f, 0, 0.5f));
}

TEST_F(Fixture, ZeroDurationTweensJumpToTheEndAfterTheirDelay) {
    for (float delay : {0.0f, 0.25f}) {
        TweenManager m;
        float v = 1.0f;
        int completed = 0;
        m.To([&] { return v; }, [&](float x) { v = x; }, 7.0f, 0.0f)
            .SetDelay(delay)
            .OnComplete([&] { ++completed; });
        m.Update(DT, DT);
        // After one frame of 0.125 s the 0.25 s delay is still running, so the value is untouched;
        // without a delay the first update already jumps to 7.
        EXPECT_FLOAT_EQ(v, delay > 0.0f ? 1.0f : 7.0f) << delay;
        m.Update(DT, DT);
        m.Update(DT, DT);
        EXPECT_FLOAT_EQ(v, 7.0f) << delay;
        EXPECT_EQ(completed, 1) << delay;
    }
}

TEST_F(Fixture, DelayedTweensReadTheirStartValueWhenTheyStart) {
    // A flash: grow to 3, then (after a delay as long as the first) to 15 from wherever it is.
    value = 1.0f;
    Linear(value, 3.0f, 1.0f);
    Linear(value, 15.0f, 1.0f).SetDelay(1.0f);
    Run(1.5f);
    // The second tween starts at 1 s, when the value is 3, and is half done: 3 + 12 * 0.5 = 9.
    // Reading the start at creation would give 8.
    EXPECT_FLOAT_EQ(value, 9.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 15.0f);
}

TEST_F(Fixture, RelativeAndFromTweens) {
    struct Case {
        const char* name;
        bool relative, from, fromRelative;
        float immediately, end;
    };
    // All cases begin at 5 with 3 as the argument. From writes its starting value at once and then
    // moves back to where the value was: plain from jumps to 3, while the relative forms jump to 5
    // + 3 = 8. A relative tween without from leaves 5 in place and ends at 8.
    const Case cases[] = {
        {"relative", true, false, false, 5.0f, 8.0f},
        {"from", false, true, false, 3.0f, 5.0f},
        {"from relative", false, true, true, 8.0f, 5.0f},
        {"relative then from", true, true, false, 8.0f, 5.0f},
    };
    for (const auto& c : cases) {
        TweenManager m;
        float v = 5.0f;
        Tween t = m.To([&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f);
        if (c.relative)
            t.SetRelative();
        if (c.from)
            t.From(c.fromRelative);
        EXPECT_FLOAT_EQ(v, c.immediately) << c.name;
        for (int i = 0; i < 8; ++i)
            m.Update(DT, DT);
        EXPECT_FLOAT_EQ(v, c.end) << c.name;
    }
}

TEST_F(Fixture, YoyoLoopsPlayEverySecondLoopBackwards) {
    int completed = 0;
    Linear(value, 1.0f, 0.5f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completed; });
    std::vector<float> seen;
    // Three loops of four frames end at frame 12. The two extra frames show that the value stays
    // put and completion isn't repeated.
    for (int i = 0; i < 14; ++i) {
        tweens.Update(DT, DT);
        seen.push_back(value);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f,
                                        0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(completed, 1);
}

TEST_F(Fixture, RestartAndIncrementalLoops) {
    float restart = 0.0f, incremental = 0.0f;
    Linear(restart, 1.0f, 0.5f).SetLoops(2, LoopType::Restart);
    Linear(incremental, 1.0f, 0.5f).SetLoops(3, LoopType::Incremental);
    // Five frames reach 0.125 s into the second loop, a quarter of it. Restart begins again from
    // 0, while Incremental adds the quarter to the 1 already gained.
    Run(0.625f);
    EXPECT_FLOAT_EQ(restart, 0.25f);
    EXPECT_FLOAT_EQ(incremental, 1.25f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(restart, 1.0f);
    EXPECT_FLOAT_EQ(incremental, 3.0f);
}

TEST_F(Fixture, EndlessLoopsNeverCompleteUntilKilledWithCompletion) {
    int completed = 0;
    Tween t = Linear(value, 1.0f, 0.5f).SetLoops(-1).OnComplete([&] { ++completed; });
    // That is 200 loops and a quarter of the next, so the value is away from its end when
    // Kill(true) has to bring it there. An endless tween reports its duration as -1.
    Run(100.125f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(t.Duration(), -1.0f);
    t.Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(Fixture, KillWithCompletionCompletesOnceAndKillsOnce) {
    int completed = 0, killed = 0;
    Tween t = Linear(value, 10.0f, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Run(0.25f);
    t.Kill(true);
    // The handle is already dead here: further Kill and Complete calls do nothing and run no
    // callbacks.
    t.Kill(true);
    t.Complete();
    Run(1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());

    int completed2 = 0;
    float v2 = 0.0f;
    Tween plain = Linear(v2, 10.0f, 1.0f).OnComplete([&] { ++completed2; });
    Run(0.25f);
    plain.Kill();
    Run(1.0f);
    // A plain kill freezes the value where it was, 10 * 0.25, and skips completion.
    EXPECT_FLOAT_EQ(v2, 2.5f);
    EXPECT_EQ(completed2, 0);
}

TEST_F(Fixture, CompletingWithoutAutoKillKeepsTheTweenButNeverCompletesTwice) {
    int completed = 0;
    Tween t = Linear(value, 1.0f, 0.25f).SetAutoKill(false).OnComplete([&] { ++completed; });
    Run(0.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    // Completion already ran when the tween reached its end, so killing with completion only
    // removes it.
    t.Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Fixture, ADestroyedTargetIsNeverTouchedAgain) {
    auto thing = std::make_unique<Thing>();
    Thing* raw = thing.get();
    int callbacks = 0;
    Tween t =
        tweens.To([raw] { return raw->Value; }, [raw](float v) { raw->Value = v; }, 1.0f, 1.0f)
            .SetTarget(thing->AsRef())
            .OnUpdate([&] { ++callbacks; })
            .OnComplete([&] { ++callbacks; })
            .OnKill([&] { ++callbacks; });
    Run(0.25f);
    // OnUpdate has been counting up to now. From here the count must stand still, which also means
    // that OnKill isn't run for a tween whose target is gone.
    int before = callbacks;
    thing.reset();  // the object is freed: any getter/setter call would be a use after free
    Run(1.0f);
    t.Kill(true);
    t.Complete();
    t.Goto(0.5f);
    EXPECT_EQ(callbacks, before);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Fixture, ASequenceSkipsTweensOfDestroyedTargetsAndPlaysTheRest) {
    auto thing = std::make_unique<Thing>();
    Thing* raw = thing.get();
    Sequence s = tweens.CreateSequence();
    s.Append(tweens.To([raw] { return raw->Value; }, [raw](float v) { raw->Value = v; }, 1.0f, 1.0f)
                 .SetTarget(thing->AsRef()));
    s.Join(Linear(value, 1.0f, 1.0f));
    Run(0.5f);
    thing.reset();
    // The dead child must not hold up the timeline: the joined tween reaches its end at 1 s and
    // the sequence then finishes.
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Fixture, KillTargetStopsEveryTweenOfThatTarget) {
    Thing a, b;
    float av = 0.0f;
    Linear(a.Value, 1.0f, 1.0f).SetTarget(a.AsRef());
    // Tweens are grouped by the target they were given, not by the variable they write: this one
    // moves a local but still counts as one of a's two.
    Linear(av, 1.0f, 1.0f).SetTarget(a.AsRef());
    Linear(b.Value, 1.0f, 1.0f).SetTarget(b.AsRef());
    Run(0.5f);
    EXPECT_EQ(tweens.KillTarget(&a), 2);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a.Value, 0.5f);
    EXPECT_FLOAT_EQ(b.Value, 1.0f);
    EXPECT_EQ(tweens.KillTarget(&a), 0);
}

TEST_F(Fixture, TimeScaleAndUnscaledTime) {
    float scaled = 0.0f, unscaled = 0.0f, fast = 0.0f;
    Linear(scaled, 1.0f, 1.0f);
    Linear(unscaled, 1.0f, 1.0f).SetUpdate(true);
    // Its own scale multiplies the scaled time, so it stays still while that is zero and then
    // covers 0.25 * 2 = 0.5 in one frame.
    Linear(fast, 1.0f, 1.0f).SetTimeScale(2.0f);
    for (int i = 0; i < 2; ++i)
        tweens.Update(0.0f, 0.25f);  // the game's time is frozen
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(fast, 0.5f);
}

TEST_F(Fixture, TweensMadeInCallbacksStartInTheNextUpdate) {
    Tween second;
    Linear(value, 1.0f, 0.125f).OnComplete([&] { second = Linear(other, 1.0f, 0.25f); });
    // The tween created by the callback isn't advanced in the same update, so it still has its
    // full 0.25 s and is halfway after the next frame.
    tweens.Update(DT, DT);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(other, 0.0f);
    tweens.Update(DT, DT);
    EXPECT_FLOAT_EQ(other, 0.5f);
}

TEST_F(Fixture, PauseRewindAndGoto) {
    Tween t = Linear(value, 1.0f, 1.0f);
    Run(0.5f);
    t.Pause();
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // Goto moves a paused tween without resuming it, and after Rewind too it needs Play before
    // frames move it.
    t.Goto(0.75f);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_FALSE(t.IsPlaying());
    t.Rewind();
    EXPECT_FLOAT_EQ(value, 0.0f);
    t.Play();
    Run(0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

// ---- sequences ---------------------------------------------------------------------------------

namespace {
// Adds one float per child, so each test can see how far each placed tween has come.
struct Seq : Fixture {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};
}  // namespace

TEST_F(Seq, JoinStartsWithTheLastPlacedTweenAndInsertAtItsTime) {
    // Append(1 s), Join(0.5 s), then a tween inserted at the joined tween's end (0.5 s).
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 1.0f));
    s.Join(Linear(b, 1.0f, 0.5f));
    s.Insert(0.5f, Linear(c, 1.0f, 0.25f));
    EXPECT_FLOAT_EQ(s.Duration(false), 1.0f);
    s.Goto(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    // The inserted tween began at 0.5 s and lasts 0.25 s, so 0.125 s later it is half done.
    s.Goto(0.625f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(Seq, InsertBeyondTheEndGrowsItAndALaterAppendStartsThere) {
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 1.0f));
    s.Insert(2.0f, Linear(b, 1.0f, 0.5f));
    // The empty stretch from 1 s to 2 s counts as part of the timeline: 2 + 0.5 = 2.5, and the
    // next append runs from 2.5 to 3.5.
    EXPECT_FLOAT_EQ(s.Duration(false), 2.5f);
    s.Append(Linear(c, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(s.Duration(false), 3.5f);
    s.Join(Linear(d, 1.0f, 0.5f));  // with the last placed tween, at 2.5 s
    s.Goto(2.75f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.25f);
    EXPECT_FLOAT_EQ(d, 0.5f);
}

TEST_F(Seq, AnIntervalDelaysTheNextAppendButNotAJoin) {
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 1.0f));
    s.AppendInterval(0.5f);
    s.Append(Linear(b, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(s.Duration(false), 2.5f);
    // At exactly 1.5 s the interval has just ended: the first tween is done and the second stands
    // at its start.
    s.Goto(1.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    s.Goto(2.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);

    // A tween inserted at the first tween's end after the interval starts at 1 s, not 1.5 s.
    Sequence f = tweens.CreateSequence();
    float e = 0.0f;
    f.Append(Linear(other, 1.0f, 1.0f));
    f.AppendInterval(0.5f);
    f.Insert(1.0f, Linear(e, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(f.Duration(false), 1.5f);
    f.Goto(1.25f);
    EXPECT_FLOAT_EQ(e, 0.5f);

    Sequence j = tweens.CreateSequence();
    j.Append(Linear(c, 1.0f, 1.0f));
    j.AppendInterval(0.5f);
    j.Join(Linear(d, 1.0f, 0.5f));  // the interval is not a tween: joins at 0
    j.Goto(0.25f);
    EXPECT_FLOAT_EQ(d, 0.5f);
}

TEST_F(Seq, PlaysInFramesAndCompletesOnceAfterItsChildren) {
    std::vector<std::string> log;
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 0.25f).OnComplete([&] { log.push_back("a"); }));
    s.AppendCallback([&] { log.push_back("callback"); });
    s.Append(Linear(b, 1.0f, 0.25f).OnComplete([&] { log.push_back("b"); }));
    s.OnComplete([&] { log.push_back("sequence"); });
    s.OnKill([&] { log.push_back("killed"); });
    Run(1.0f);
    // The callback shares its time with the end of the first tween, and that tween's completion
    // comes first. The sequence completes after its last child and is killed only after
    // completing.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "callback", "b", "sequence", "killed"}));
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Seq, LaterTweensOnTheSameValueStartWhereEarlierOnesEnded) {
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 0.5f));
    s.Append(Linear(a, 3.0f, 0.5f));
    tweens.Update(2.0f, 2.0f);  // one long frame crosses both
    EXPECT_FLOAT_EQ(a, 3.0f);
    Sequence r = tweens.CreateSequence();
    r.Append(Linear(b, 1.0f, 0.5f));
    r.Append(Linear(b, 3.0f, 0.5f));
    // Jumping into the second child must first finish the one before it, so the second starts from
    // 1 and is halfway to 3.
    r.Goto(0.75f);
    EXPECT_FLOAT_EQ(b, 2.0f);
}

TEST_F(Seq, YoyoSequencesRetraceTheTimeline) {
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 1.0f));
    s.Append(Linear(b, 1.0f, 1.0f));
    s.SetLoops(2, LoopType::Yoyo);
    int completed = 0;
    s.OnComplete([&] { ++completed; });
    Run(1.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Run(1.0f);  // 2.5 s: half a second back from the end
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // At 3.5 s the position is mirrored to 0.5 s: the second tween is back at 0 and the first is
    // half undone.
    Run(1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(Seq, RestartLoopsJumpBackToTheStartValues) {
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 0.5f));
    s.Append(Linear(b, 1.0f, 0.5f));
    s.SetLoops(2);
    // A quarter second into the second loop, the first tween is half done again and the second has
    // been put back to 0.
    Run(1.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Run(0.75f);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(Seq, AFrameCrossingALoopBoundaryPlaysOutTheLoopItLeaves) {
    // 0.3 s frames never land on the 1 s boundary: the loop that is left must still end at its
    // end values (incremental loops build on them) and fire its children's completions.
    Sequence grow = tweens.CreateSequence();
    grow.Append(Linear(a, 1.0f, 1.0f).SetRelative());
    grow.SetLoops(2, LoopType::Incremental);
    int childCompleted = 0;
    Sequence restart = tweens.CreateSequence();
    restart.Append(Linear(b, 1.0f, 1.0f).OnComplete([&] { ++childCompleted; }));
    restart.SetLoops(3, LoopType::Restart);
    // The seven frames step over 1 s (0.9 to 1.2) and 2 s (1.8 to 2.1). The two relative loops add
    // 1 each, and the third restart loop is only just under way, hence two child completions.
    Run(2.1f, 0.3f);
    EXPECT_FLOAT_EQ(a, 2.0f);
    EXPECT_EQ(childCompleted, 2);
}

TEST_F(Seq, TimeScaleAppliesToTheWholeTimeline) {
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 1.0f));
    s.SetTimeScale(0.5f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(Seq, KillWithCompletionFinishesEveryChildOnce) {
    int completed = 0, childKilled = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 1.0f).OnKill([&] { ++childKilled; }));
    s.Append(Linear(b, 2.0f, 1.0f));
    s.OnComplete([&] { ++completed; });
    Run(0.5f);
    // At this point the first child is halfway and the second hasn't started, yet both must reach
    // their ends; the repeated kill must not run anything twice.
    s.Kill(true);
    s.Kill(true);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(childKilled, 1);
}

TEST_F(Seq, RewindShowsTheStartAgain) {
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1.0f, 0.5f));
    s.Append(Linear(b, 1.0f, 0.5f));
    Run(0.75f);
    s.Rewind();
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_FALSE(s.IsPlaying());
    // Completing from the rewound, paused state still carries the children to their ends.
    s.Kill(true);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(Seq, ASequenceCanBePlacedInAnother) {
    Sequence inner = tweens.CreateSequence();
    inner.Append(Linear(a, 1.0f, 0.5f));
    inner.Append(Linear(b, 1.0f, 0.5f));
    Sequence outer = tweens.CreateSequence();
    outer.AppendInterval(0.5f);
    outer.Append(inner);
    // Joins the inner sequence as a unit, starting with it at 0.5 s rather than with the inner
    // sequence's last tween.
    outer.Join(Linear(c, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(outer.Duration(false), 1.5f);
    outer.Goto(1.25f, true);
    // At 1.25 s the inner timeline stands at 0.75 s: its first half-second tween is done, its
    // second is halfway, and the joined one-second tween is at 0.75.
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.75f);
    Run(2.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(Seq, MisuseIsRejected) {
    Tween running = Linear(a, 1.0f, 1.0f);
    Run(0.25f);
    Sequence s = tweens.CreateSequence();
    // A tween can be placed only before it has started, and only once; a sequence can't contain
    // itself. An empty handle raises a different exception type from these.
    EXPECT_THROW(s.Append(running), std::logic_error);
    Tween fresh = Linear(b, 1.0f, 1.0f);
    s.Append(fresh);
    EXPECT_THROW(s.Append(fresh), std::logic_error);
    EXPECT_THROW(s.Append(s), std::logic_error);
    EXPECT_THROW(s.Append(Tween()), std::invalid_argument);
    fresh.Kill();  // a nested tween belongs to its sequence
    EXPECT_TRUE(fresh.IsActive());
}

// ---- shakes and punches -------------------------------------------------------------------------

namespace {
// Records one second of shaking as 64 positions around (10, 20, 30). Each call builds its own
// manager from the seed, so paths don't depend on earlier calls. Steps of 1/64 s add up exactly,
// which puts the last entry at the end of the shake.
std::vector<Vector3> ShakePath(std::uint32_t seed, Vector3 strength, float randomness,
                               bool snapping, bool fadeOut) {
    TweenManager m(seed);
    Vector3 pos(10, 20, 30);
    m.Shake([&] { return pos; }, [&](Vector3 v) { pos = v; }, 1.0f, strength, 10, randomness,
            snapping, fadeOut);
    std::vector<Vector3> path;
    for (int i = 0; i < 64; ++i) {
        m.Update(1.0f / 64.0f, 1.0f / 64.0f);
        path.push_back(pos);
    }
    return path;
}
}  // namespace

TEST(Shake, StaysWithinStrengthAndEndsAtTheStart) {
    auto path = ShakePath(7, Vector3(2, 1, 0), 90.0f, false, false);
    EXPECT_EQ(path.back(), Vector3(10, 20, 30));
    float maxX = 0.0f;
    for (const auto& p : path) {
        EXPECT_LE(std::fabs(p.x - 10), 2.0001f);
        EXPECT_LE(std::fabs(p.y - 20), 1.0001f);
        EXPECT_FLOAT_EQ(p.z, 30.0f);  // no strength on z
        maxX = std::max(maxX, std::fabs(p.x - 10));
    }
    // Guards against a shake that passes the upper bounds by hardly moving.
    EXPECT_GT(maxX, 0.2f);
}

TEST(Shake, IsRepeatableForASeedAndDiffersAcrossSeeds) {
    EXPECT_EQ(ShakePath(3, Vector3(1, 1, 1), 90.0f, false, true),
              ShakePath(3, Vector3(1, 1, 1), 90.0f, false, true));
    EXPECT_NE(ShakePath(3, Vector3(1, 1, 1), 90.0f, false, true),
              ShakePath(4, Vector3(1, 1, 1), 90.0f, false, true));
}

TEST(Shake, FadeOutShrinksItAndSnappingRounds) {
    auto faded = ShakePath(5, Vector3(1, 1, 1), 90.0f, false, true);
    auto peak = [&](int from, int to) {
        float m = 0.0f;
        for (int i = from; i < to; ++i)
            m = std::max(m, (faded[i] - Vector3(10, 20, 30)).Magnitude());
        return m;
    };
    // Compares the largest offset in the first quarter second with that in the last; fading has to
    // at least halve it.
    EXPECT_GT(peak(0, 16), 2.0f * peak(48, 64));
    for (const auto& p : ShakePath(5, Vector3(3, 3, 3), 90.0f, true, false)) {
        EXPECT_FLOAT_EQ(p.x, std::round(p.x));
        EXPECT_FLOAT_EQ(p.z, std::round(p.z));
    }
}

TEST(Shake, WithoutRandomnessItSwingsBackAndForthOnOneLine) {
    auto path = ShakePath(9, Vector3(1, 0, 0), 0.0f, false, false);
    int signChanges = 0;
    float prev = 0.0f;
    for (const auto& p : path) {
        float x = p.x - 10;
        // Ignores samples near the centre, so only swings past half the strength count and small
        // wobbles around zero add no sign changes.
        if (std::fabs(x) > 0.5f) {
            if (prev != 0.0f && (x > 0) != (prev > 0))
                ++signChanges;
            prev = x;
        }
    }
    EXPECT_GE(signChanges, 5);
}

TEST(Punch, ReachesThePunchSwingsBackByElasticityAndSettles) {
    for (float elasticity : {0.0f, 1.0f}) {
        TweenManager m;
        Vector3 scale(1, 1, 1);
        Tween t = m.Punch([&] { return scale; }, [&](Vector3 v) { scale = v; }, Vector3(0.5f, 0, 0),
                          1.0f, 5, elasticity);
        t.Goto(0.2f);  // five swings a second: the first key is the full punch
        EXPECT_NEAR(scale.x, 1.5f, 1e-5f) << elasticity;
        // Returns to the start and leaves the tween playing, so the frames below cover the whole
        // punch.
        t.Goto(0.0f, true);
        float maxX = 1.0f, minX = 1.0f;
        for (int i = 0; i < 64; ++i) {
            m.Update(1.0f / 64.0f, 1.0f / 64.0f);
            maxX = std::max(maxX, scale.x);
            minX = std::min(minX, scale.x);
        }
        EXPECT_LE(maxX, 1.5f + 1e-5f) << elasticity;
        // Frames of 1/64 s don't land on the peak at 0.2 s (12.8 frames), so the sampled maximum
        // may fall a little short of 1.5.
        EXPECT_GT(maxX, 1.4f) << elasticity;
        // Without elasticity the value swings back no further than its start; with full elasticity
        // it clearly passes below it.
        if (elasticity == 0.0f)
            EXPECT_GE(minX, 1.0f - 1e-5f);
        else
            EXPECT_LT(minX, 0.8f);
        EXPECT_EQ(scale, Vector3(1, 1, 1)) << elasticity;
    }
}
