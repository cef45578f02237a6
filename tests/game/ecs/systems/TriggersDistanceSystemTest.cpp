// Distance triggers on the playground: what fires them, what firing reveals, hides and wakes,
// and their clean-up.
#include <gtest/gtest.h>

#include "tests/game/ecs/systems/PlaygroundFixture.h"

namespace game::ecs::systems {
namespace {

using namespace game::ecs::core;
using engine::core::Vector3;
using views::DistanceTriggerView;
using views::EnemyView;

// Moves the player and the ball around a small arena and checks when distance triggers fire and
// what that does to their targets. The constructor sets up the rules pass, so a test only places
// things, changes components or activity, and runs frames. A trigger counts as fired once its
// entity carries the delayed clean-up component; the effects are read from object activity and
// from the disable component on enemies.
class Triggers : public ::testing::Test {
protected:
    Triggers() { arena.RulesPass(); }

    engine::ecs::Entity Trigger(const std::string& name) {
        return arena.EntityOf<DistanceTriggerView>(name);
    }
    bool Fired(const std::string& name) { return Trigger(name).Has<IsDelayCleanUpComponent>(); }
    bool Asleep(const std::string& enemy) {
        return arena.EntityOf<EnemyView>(enemy).Has<EcsDisableComponent>();
    }
    void PlacePlayer(Vector3 p) { arena.playerView->GetTransform().SetPosition(p); }

    rules2::test::Playground arena;
};

struct RangeCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* name;
    Vector3 player;
    Vector3 ball;
    bool fires;
};

class TriggerRange : public Triggers, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TriggerRange, TheGateFiresWhenThePlayerOrTheBallIsWithinItsDistance) {
    // "Gate" stands at (0, 0, 20) with a distance of 2.
    const RangeCase& c = GetParam();
    // The starting state is asserted first, because a case that must not fire passes only if
    // nothing has changed from it.
    ASSERT_TRUE(Asleep("Sleeper"));
    ASSERT_FALSE(arena.Object("Bridge").ActiveSelf());
    ASSERT_TRUE(arena.Object("Wall").ActiveSelf());
    PlacePlayer(c.player);
    arena.ballView->GetTransform().SetPosition(c.ball);
    arena.Frame();
    EXPECT_EQ(Fired("Gate"), c.fires);
    EXPECT_EQ(arena.Object("Bridge").ActiveSelf(), c.fires);
    EXPECT_EQ(arena.Object("Wall").ActiveSelf(), !c.fires);
    EXPECT_EQ(Asleep("Sleeper"), !c.fires);
    if (c.fires) {
        EXPECT_FLOAT_EQ(Trigger("Gate").Get<IsDelayCleanUpComponent>().Delay, 1.5f);
    }
}

// The limit is inclusive: z = 18 is exactly 2 from the gate, 17.99 is 2.01 away. The ball at (1.5,
// 0, 21) is sqrt(2.25 + 1) = 1.80 away. In each case the other object is parked at least 20 units
// off, so it cannot decide the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerRange,
    ::testing::Values(RangeCase{"PlayerExactlyAtTheDistance", {0, 0, 18}, {-20, 0, 0}, true},
                      RangeCase{"PlayerJustOutside", {0, 0, 17.99f}, {-20, 0, 0}, false},
                      RangeCase{"BallAlone", {0, 0, 0}, {1.5f, 0, 21}, true},
                      RangeCase{"BallJustOutside", {0, 0, 0}, {2.01f, 0, 20}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Triggers, AFiredTriggerRefiresWhileInRangeAndGoesAfterItsDelayOfPlay) {
    PlacePlayer({0, 0, 19});
    arena.Frame();
    ASSERT_TRUE(Fired("Gate"));
    // Kept as a handle, since looking the entity up by its view's name needs a view that still
    // exists.
    engine::ecs::Entity gate = Trigger("Gate");
    // Something hides the bridge again: the next pass in range shows it once more.
    arena.Object("Bridge").SetActive(false);
    arena.Frame();
    EXPECT_TRUE(arena.Object("Bridge").ActiveSelf());
    // Re-firing every pass does not restart the clean-up timer.
    arena.Seconds(1.4f);
    EXPECT_TRUE(gate.IsAlive());
    // 1.4 + 0.2 = 1.6 s passes the 1.5 s delay counted from the first firing. If each firing
    // restarted it, the gate would still be alive here.
    arena.Seconds(0.2f);
    EXPECT_FALSE(gate.IsAlive());
    // Two trigger views should remain, Inner Gate and Still Gate.
    arena.Frame();
    EXPECT_TRUE(arena.scenes.FindObjectsOfType<DistanceTriggerView>(true).size() == 2u)
        << "the gate's object was not destroyed";
    // What it did stays done.
    EXPECT_TRUE(arena.Object("Bridge").ActiveSelf());
    EXPECT_FALSE(Asleep("Sleeper"));
}

TEST_F(Triggers, ATriggerInsideAHiddenGroupIsDormantUntilTheGroupIsShown) {
    PlacePlayer({30, 0, 0});  // at "Inner Gate"
    arena.Frames(3);
    EXPECT_FALSE(Fired("Inner Gate"));
    arena.Object("Hidden Group").SetActive(true);
    arena.Frame();
    EXPECT_TRUE(Fired("Inner Gate"));
}

TEST_F(Triggers, AnInactiveTriggerObjectNeverFires) {
    arena.ViewOf<DistanceTriggerView>("Gate").GetGameObject().SetActive(false);
    // The player stands on the gate itself, so distance cannot be what keeps it from firing.
    PlacePlayer({0, 0, 20});
    arena.Frames(3);
    EXPECT_FALSE(Fired("Gate"));
    EXPECT_TRUE(Asleep("Sleeper"));
}

TEST_F(Triggers, AStandStillTriggerWaitsUntilThePlayerStopsWithinIt) {
    PlacePlayer({-30, 0, -10});  // at "Still Gate", whose list wakes the awake enemy
    // Movement is only a component here; the player's position never changes, so removing the
    // component is what lets the trigger fire.
    arena.player.Get<IsMovingComponent>();
    arena.Frames(3);
    EXPECT_FALSE(Fired("Still Gate"));
    arena.player.Del<IsMovingComponent>();
    arena.Frame();
    EXPECT_TRUE(Fired("Still Gate"));
    // Waking an entity that was not asleep changes nothing.
    engine::ecs::Entity awake = arena.EntityOf<EnemyView>("Awake");
    EXPECT_TRUE(awake.IsAlive());
    EXPECT_FALSE(awake.Has<EcsDisableComponent>());
    EXPECT_TRUE(awake.Has<EnemyComponent>());
}

TEST_F(Triggers, InPauseNothingFiresAndAFiredTriggersTimerStandsStill) {
    PlacePlayer({0, 0, 20});
    arena.Frame();
    ASSERT_TRUE(Fired("Gate"));
    engine::ecs::Entity gate = Trigger("Gate");
    EcsExtensions::SetStage(*arena.world, EGameStage::Pause);
    arena.Frame();  // the request takes effect at the end of this pass
    // Brings a trigger that has not fired into range, so the pause is tested for new firings as
    // well as for the running delay.
    PlacePlayer({30, 0, 0});
    arena.Object("Hidden Group").SetActive(true);
    arena.Seconds(3.0f);
    EXPECT_TRUE(gate.IsAlive());
    EXPECT_FALSE(Fired("Inner Gate"));
    EcsExtensions::SetStage(*arena.world, EGameStage::Play);
    // The stage request takes effect at the end of the first pass, so the triggers see Play only
    // in the second.
    arena.Frames(2);
    EXPECT_TRUE(Fired("Inner Gate"));
    // The three paused seconds did not count towards the 1.5 s delay; these 1.6 s of play complete
    // it.
    arena.Seconds(1.6f);
    EXPECT_FALSE(gate.IsAlive());
}

}  // namespace
}  // namespace game::ecs::systems
