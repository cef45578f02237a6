// Building sequences from preset lists: where each anchor places its tween, loops, time
// scale, and playing and stopping a record.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "tests/ui/tween/TweenFixture.h"

namespace ui::tween::testing {
namespace {

using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::tween::LoopType;

// A short form of a preset for the table. For an interval step, length is the gap it adds and
// nothing is moved.
struct Step {
    Anchor anchor;
    float length;  // duration, or the interval's length
    float insertAt = 0.0f;
    bool disabled = false;
};

struct PlacementCase {
    const char* name;
    std::vector<Step> steps;
    // Intervals and disabled steps have no entry, so this list can be shorter than steps.
    std::vector<float> starts;  // expected start of each enabled tween step, in order
    float sequenceEnd;
};

class Placement : public TweenFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Each tween moves its own object linearly from x = 0 to 1, so half-way through its
// duration it reads 0.5 and one step before its start it still reads 0.
TEST_P(Placement, EachTweenStartsWhereItsAnchorPutsIt) {
    const PlacementCase& c = GetParam();
    TweenAnimation animation;
    std::vector<engine::scene::GameObject*> movers;
    std::vector<float> durations;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        auto& o = Element("Step" + std::to_string(i));
        TweenerPreset p = Move(o, s.anchor, s.length);
        p.insertAt = s.insertAt;
        // The length goes into both the duration and the interval, and the anchor decides which of
        // them counts.
        p.interval = s.length;
        p.disabled = s.disabled;
        animation.tweenerPresets.push_back(p);
        // Only steps that move something are measured. movers, durations and the expected starts
        // must stay in step, since one index is used for all three.
        if (s.anchor != Anchor::AppendInterval && !s.disabled) {
            movers.push_back(&o);
            durations.push_back(s.length);
        }
    }
    ASSERT_EQ(movers.size(), c.starts.size());

    auto sequence = animation.PlaySequence(tweens);
    ASSERT_TRUE(sequence.IsActive());
    EXPECT_NEAR(sequence.Duration(true), c.sequenceEnd, 1e-4f);
    // This run served only to read the total length. It must end before the measuring runs, or it
    // would move the same objects.
    sequence.Kill();

    // The whole sequence is played again for each mover, so each is measured from time zero.
    // Positions are reset first, because the killed run before left some objects part of the way.
    for (std::size_t i = 0; i < movers.size(); ++i) {
        SCOPED_TRACE("tween " + std::to_string(i));
        for (auto* m : movers)
            m->GetTransform().SetLocalPosition({});
        TweenAnimation run = animation;
        auto played = run.PlaySequence(tweens);
        const float start = c.starts[i];
        // A tween that starts at 0 has no moment before its start to look at, so only its half-way
        // point is checked.
        if (start >= STEP) {
            Advance(start - STEP);
            EXPECT_FLOAT_EQ(X(*movers[i]), 0.0f) << "moved before " << start;
            // Together with the first advance this makes start plus half the duration. A tween of
            // 0.5 s inserted at 2 s is read at 2.25 s.
            Advance(STEP + durations[i] / 2);
        } else {
            Advance(durations[i] / 2);
        }
        EXPECT_NEAR(X(*movers[i]), 0.5f, 1e-3f) << "half-way at " << start + durations[i] / 2;
        played.Kill();
    }
}

// Follow starts where the latest placed tween ends, not at the end of the sequence. In
// FollowIgnoresALongerEarlierTween, a tween inserted at 0.2 for 0.4 s ends at 0.6; Follow starts
// there although the first tween lasts until 2, and Join shares that start. After an interval,
// Follow still starts at 1.0, while Append would wait until 1.5. Insert past the end stretches the
// sequence: 2 + 0.5 = 2.5, where the next Append begins.
INSTANTIATE_TEST_SUITE_P(
    Anchors, Placement,
    ::testing::Values(
        PlacementCase{"AppendJoinFollow",
                      {{Anchor::Append, 1.0f}, {Anchor::Join, 0.5f}, {Anchor::Follow, 0.2f}},
                      {0.0f, 0.0f, 0.5f},
                      1.0f},
        PlacementCase{
            "InsertPastTheEndThenAppend",
            {{Anchor::Append, 1.0f}, {Anchor::Insert, 0.5f, 2.0f}, {Anchor::Append, 1.0f}},
            {0.0f, 2.0f, 2.5f},
            3.5f},
        PlacementCase{
            "IntervalBetweenAppends",
            {{Anchor::Append, 1.0f}, {Anchor::AppendInterval, 0.5f}, {Anchor::Append, 1.0f}},
            {0.0f, 1.5f},
            2.5f},
        PlacementCase{
            "FollowAfterAnIntervalKeepsTheFollowPosition",
            {{Anchor::Append, 1.0f}, {Anchor::AppendInterval, 0.5f}, {Anchor::Follow, 0.3f}},
            {0.0f, 1.0f},
            1.5f},
        PlacementCase{"FollowIgnoresALongerEarlierTween",
                      {{Anchor::Append, 2.0f},
                       {Anchor::Insert, 0.4f, 0.2f},
                       {Anchor::Follow, 0.4f},
                       {Anchor::Join, 0.2f}},
                      {0.0f, 0.2f, 0.6f, 0.6f},
                      2.0f},
        PlacementCase{
            "DisabledPresetsAreSkipped",
            {{Anchor::Append, 1.0f}, {Anchor::Append, 5.0f, 0.0f, true}, {Anchor::Append, 1.0f}},
            {0.0f, 1.0f},
            2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SequenceHookHelper, PlacingKeepsTheFurthestEnd) {
    SequenceHookHelper h;
    h.Placed(0.0f, 2.0f);
    // The arguments are a start and a duration: 0.5 + 0.5 gives a recent end of 1, while the
    // sequence keeps the end at 2 set by the longer tween. The last call reaches 1.5 + 1 = 2.5 and
    // so moves the end.
    h.Placed(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(h.recentTweenPos, 0.5f);
    EXPECT_FLOAT_EQ(h.recentTweenEnd, 1.0f);
    EXPECT_FLOAT_EQ(h.sequenceEnd, 2.0f);
    h.Placed(1.5f, 1.0f);
    EXPECT_FLOAT_EQ(h.sequenceEnd, 2.5f);
}

class Playing : public TweenFixture {
protected:
    Playing() : box(Element("Box")) {
        animation.tweenerPresets.push_back(Move(box, Anchor::Append, 1.0f));
    }
    engine::scene::GameObject& box;
    TweenAnimation animation;
};

TEST_F(Playing, PlayingWhilePlayingWarnsAndLeavesTheRunningSequenceAlone) {
    auto first = animation.PlaySequence(tweens);
    Advance(0.5f);
    LogCapture log;
    // The second call gives back an inactive handle instead of the running one, so a caller must
    // check it before use.
    auto second = animation.PlaySequence(tweens);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Attempt to play animation while it is playing."});
    EXPECT_TRUE(first.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Advance(0.25f);
    // 0.5 s and 0.25 s of one unbroken run. A restart at the second call would have given another
    // value.
    EXPECT_NEAR(X(box), 0.75f, 1e-3f);
}

TEST_F(Playing, ASequenceIsForgottenWhenItEndsAndCanPlayAgain) {
    animation.PlaySequence(tweens);
    EXPECT_TRUE(animation.isPlaying());
    Advance(1.0f);
    EXPECT_FLOAT_EQ(X(box), 1.0f);
    // The record drops its sequence by itself at the natural end; no StopSequence is needed before
    // playing again.
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_FALSE(animation.sequenceInPlay().IsActive());

    box.GetTransform().SetLocalPosition({});
    LogCapture log;
    EXPECT_TRUE(animation.PlaySequence(tweens).IsActive());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Playing, StopCompletesOrResets) {
    struct Case {
        bool reset;
        float expectedX;
    };
    for (Case c : {Case{false, 1.0f}, Case{true, -2.0f}}) {
        SCOPED_TRACE(c.reset ? "reset" : "complete");
        // Starting at -2 rather than 0 tells a return to the start from a plain zeroing. Half-way
        // to 1 is (-2 + 1) / 2 = -0.5.
        box.GetTransform().SetLocalPosition({-2.0f, 0, 0});
        animation.PlaySequence(tweens);
        Advance(0.5f);
        ASSERT_NEAR(X(box), -0.5f, 1e-3f);
        animation.StopSequence(c.reset);
        EXPECT_NEAR(X(box), c.expectedX, 1e-4f);
        EXPECT_FALSE(animation.isPlaying());
        Advance(0.5f);
        EXPECT_NEAR(X(box), c.expectedX, 1e-4f) << "nothing moves after the stop";
    }
}

TEST_F(Playing, StoppingWithNothingInPlayWarns) {
    LogCapture log;
    animation.StopSequence(false);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Attempt to stop animation while none is playing."});
}

TEST_F(Playing, LoopsAndTimeScaleApplyToTheWholeSequence) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float timeScale;
        bool relative;
        // Seconds that pass in the test, before the time scale is applied.
        float at;
        float expectedX;
        bool stillPlaying;
    };
    // One pass lasts 1 s at normal speed. After 1.5 s a yoyo is half-way back at 0.5; after 2.25 s
    // a restarting loop is a quarter into its third pass. At double speed 0.25 s counts as 0.5 s,
    // and at half speed 1 s does. Loops of -1 never end.
    const Case cases[] = {
        {"OneLoopEndsAtOneSecond", 1, LoopType::Yoyo, 1.0f, false, 1.0f, 1.0f, false},
        {"YoyoComesBack", 2, LoopType::Yoyo, 1.0f, false, 1.5f, 0.5f, true},
        {"YoyoEndsAtTheStart", 2, LoopType::Yoyo, 1.0f, false, 2.0f, 0.0f, false},
        {"RestartJumpsBack", 3, LoopType::Restart, 1.0f, false, 2.25f, 0.25f, true},
        {"EndlessKeepsGoing", -1, LoopType::Restart, 1.0f, false, 10.5f, 0.5f, true},
        {"DoubleSpeed", 1, LoopType::Restart, 2.0f, false, 0.25f, 0.5f, true},
        {"HalfSpeed", 1, LoopType::Restart, 0.5f, false, 1.0f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.GetTransform().SetLocalPosition({});
        animation.loops = c.loops;
        animation.loopType = c.type;
        animation.timeScale = c.timeScale;
        animation.tweenerPresets[0].relative = c.relative;
        animation.PlaySequence(tweens);
        Advance(c.at);
        EXPECT_NEAR(X(box), c.expectedX, 1e-3f);
        EXPECT_EQ(animation.isPlaying(), c.stillPlaying);
        // The rows share one record. If a sequence were still in play, the next PlaySequence would
        // only warn, and the old loops and speed would be measured again.
        if (animation.isPlaying())
            animation.StopSequence(true);
    }
}

TEST_F(Playing, APresetThatCannotBeBuiltStopsTheWholeSequence) {
    auto& bare = scene.CreateGameObject("Bare");
    TweenerPreset fade;
    fade.name = "fade";
    fade.tweenerType = TweenerType::FadeCanvas;
    fade.target = bare.SelfRef();
    // The bad preset comes second, so a good tween has already been dealt with when the building
    // fails. It must not be left to play alone.
    animation.tweenerPresets.push_back(fade);

    EXPECT_THROW(animation.PlaySequence(tweens), std::invalid_argument);
    EXPECT_FALSE(animation.isPlaying());
    Advance(0.5f);
    EXPECT_FLOAT_EQ(X(box), 0.0f) << "the presets before the bad one must not play";
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Playing, ARecordDestroyedWhilePlayingLeavesNothingDangling) {
    {
        // A copy is played and then destroyed at the end of this block, a quarter of the way into
        // its sequence.
        TweenAnimation temporary = animation;
        temporary.PlaySequence(tweens);
        Advance(0.25f);
    }
    Advance(1.0f);  // the kill callback runs after the record is gone
    // The sequence outlives its record: the move goes on to 1 and then leaves the manager.
    EXPECT_FLOAT_EQ(X(box), 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace ui::tween::testing
