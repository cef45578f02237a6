// Aid kits flying to the player and healing it, and the level end point requesting Complete,
// on the playground with the rules' pass.
#include <gtest/gtest.h>

#include <limits>

#include "tests/game/ecs/systems/PlaygroundFixture.h"

namespace game::ecs::systems {
namespace {

using namespace game::ecs::core;
using engine::core::Vector3;
using views::AidKitView;

// Runs aid kits and the level end point through the pass built by RulesPass. A test places views
// and then advances frames of 0.02 s. In the first frame the pass takes PickupableComponent off a
// kit in reach, and the flight, the healing and the burst follow as the tweens advance after the
// pass. Kits are looked up by object name, which throws once the object is gone, so a test that
// outlives a kit keeps its entity handle.
class PickUp : public ::testing::Test {
protected:
    PickUp() { arena.RulesPass(); }

    AidKitView& Kit(const std::string& name) { return arena.ViewOf<AidKitView>(name); }
    engine::ecs::Entity KitEntity(const std::string& name) { return Kit(name).Entity; }
    void SetKitValue(const std::string& name, int value) {
        KitEntity(name).Get<AidKitComponent>().Value = value;
    }
    void SetHp(int hp) { arena.player.Get<HpComponent>().Value = hp; }

    rules2::test::Playground arena;
};

struct ReachCase {
    const char* name;
    Vector3 kit;
    Vector3 ball;
    bool collected;
};

class PickUpReach : public PickUp, public ::testing::WithParamInterface<ReachCase> {};

// One frame is enough: reach is tested and the kit marked in the same pass, by losing
// PickupableComponent and hiding its green mesh.
TEST_P(PickUpReach, AKitIsCollectedWithinThePlayersOrTheBallsInteractionDistance) {
    const ReachCase& c = GetParam();
    arena.Place<AidKitView>("Kit A", c.kit);
    arena.ballView->GetTransform().SetPosition(c.ball);
    arena.Frame();
    engine::ecs::Entity kit = KitEntity("Kit A");
    EXPECT_EQ(!kit.Has<PickupableComponent>(), c.collected);
    EXPECT_EQ(!Kit("Kit A").GetGreenMesh()->ActiveSelf(), c.collected);
    // The other kit, far from both, is never touched.
    EXPECT_TRUE(KitEntity("Kit B").Has<PickupableComponent>());
}

// Both limits are inclusive: 2.5 from the player and 3 from the ball collect, 2.51 and 3.01 do
// not. With the ball at x = -20 the player's reach decides; a kit at x = -8 is 8 from the player
// but 2 from the ball.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpReach,
    ::testing::Values(
        // The player stands at the origin with a reach of 2.5; the ball's reach is 3.
        ReachCase{"PlayerExactlyAtItsDistance", {2.5f, 0, 0}, {-20, 0, 0}, true},
        ReachCase{"JustBeyondThePlayer", {2.51f, 0, 0}, {-20, 0, 0}, false},
        ReachCase{"BeyondThePlayerWithinTheBall", {-8, 0, 0}, {-10, 0, 0}, true},
        ReachCase{"BallExactlyAtItsDistance", {-13, 0, 0}, {-10, 0, 0}, true},
        ReachCase{"BeyondBoth", {-13.01f, 0, 0}, {-10, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickUp, AKitFliesToWherePlayerWasShrinksAndHealsWhenItLands) {
    arena.Place<AidKitView>("Kit A", {2, 0, 0});
    SetKitValue("Kit A", 30);
    ASSERT_EQ(arena.Hp(), 60);
    arena.Frame();
    AidKitView& kit = Kit("Kit A");
    ASSERT_FALSE(KitEntity("Kit A").Has<PickupableComponent>());
    // The flight's end was fixed when it started: moving the player does not steer it.
    arena.playerView->GetTransform().SetPosition({0, 0, -1});
    // Ten more frames bring the kit near the middle of its way from (2, 0, 0) to (0, 1, 0). Had
    // the end followed the player to z = -1, z would be near -0.5 here instead of 0.
    arena.Seconds(0.2f);
    EXPECT_EQ(arena.Hp(), 60) << "healed before landing";
    const Vector3 half = kit.GetTransform().Position();
    EXPECT_NEAR(half.x, 1.0f, 0.15f);
    EXPECT_NEAR(half.y, 0.5f, 0.15f);
    EXPECT_NEAR(half.z, 0.0f, 1e-4f);
    const float meshScale = kit.GetMesh()->GetTransform().LocalScale().x;
    EXPECT_GT(meshScale, 0.0f);
    EXPECT_LT(meshScale, 0.6f);

    arena.Seconds(0.3f);
    EXPECT_EQ(arena.Hp(), 90);
    const Vector3 landed = kit.GetTransform().Position();
    EXPECT_NEAR(landed.x, 0.0f, 1e-4f);
    EXPECT_NEAR(landed.y, 1.0f, 1e-4f);
    EXPECT_NEAR(landed.z, 0.0f, 1e-4f);
    EXPECT_NEAR(kit.GetMesh()->GetTransform().LocalScale().x, 0.0f, 1e-4f);
    EXPECT_FALSE(kit.GetMesh()->ActiveSelf());
    // The burst plays above the player where it stands when the kit lands.
    ASSERT_TRUE(kit.GetParticle()->ActiveSelf());
    const Vector3 burst = kit.GetParticle()->GetTransform().Position();
    EXPECT_NEAR(burst.y, 1.0f, 1e-4f);
    EXPECT_NEAR(burst.z, -1.0f, 1e-4f);
    engine::ecs::Entity entity = KitEntity("Kit A");
    ASSERT_TRUE(entity.Has<IsDelayCleanUpComponent>());
    EXPECT_FLOAT_EQ(entity.Get<IsDelayCleanUpComponent>().Delay, 3.0f);

    // Three seconds of play later the kit and its object are gone.
    arena.Seconds(2.8f);
    // The checks at 2.8 s and 3.2 s bracket the 3 s delay, so they do not rely on the exact frame
    // of landing.
    EXPECT_TRUE(entity.IsAlive());
    arena.Seconds(0.4f);
    EXPECT_FALSE(entity.IsAlive());
    EXPECT_TRUE(arena.scenes.FindObjectsOfType<AidKitView>(true).size() == 1u);
}

struct HealCase {
    const char* name;
    int hp;
    int restore;
    int expected;
};

class PickUpHeal : public PickUp, public ::testing::WithParamInterface<HealCase> {};

TEST_P(PickUpHeal, HealingIsClampedBetweenZeroAndTheMaximum) {
    const HealCase& c = GetParam();
    SetHp(c.hp);
    SetKitValue("Kit A", c.restore);
    arena.Place<AidKitView>("Kit A", {1, 0, 0});
    arena.Seconds(0.5f);
    // Guards the cases that expect unchanged health, such as 45 + 0: they would also pass with a
    // kit still in the air.
    ASSERT_TRUE(Kit("Kit A").GetParticle()->ActiveSelf()) << "the kit has not landed";
    EXPECT_EQ(arena.Hp(), c.expected);
}

// With a maximum of 100, 90 + 30 = 120 gives 100 and 20 - 50 = -30 gives 0. 90 plus the largest
// int does not fit an int, so clamping a plain int sum would come too late.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpHeal,
    ::testing::Values(HealCase{"Partial", 60, 30, 90}, HealCase{"CappedAtMax", 90, 30, 100},
                      HealCase{"NothingToRestore", 45, 0, 45},
                      HealCase{"AlreadyFull", 100, 50, 100},
                      HealCase{"HugeKitDoesNotOverflow", 90, std::numeric_limits<int>::max(), 100},
                      HealCase{"NegativeStopsAtZero", 20, -50, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickUp, TwoKitsInReachTogetherAreBothCollectedAndEachHeals) {
    SetHp(10);
    SetKitValue("Kit A", 30);
    SetKitValue("Kit B", 20);
    arena.Place<AidKitView>("Kit A", {1, 0, 0});
    arena.Place<AidKitView>("Kit B", {-1, 0, 0});
    arena.Frame();
    EXPECT_FALSE(KitEntity("Kit A").Has<PickupableComponent>());
    EXPECT_FALSE(KitEntity("Kit B").Has<PickupableComponent>());
    arena.Seconds(0.5f);
    EXPECT_EQ(arena.Hp(), 60);
    // Collected once only: staying in reach heals no more.
    arena.Seconds(0.5f);
    EXPECT_EQ(arena.Hp(), 60);
}

TEST_F(PickUp, AFlightStartedBeforeThePauseStillHealsButItsCleanUpWaitsForPlay) {
    arena.Place<AidKitView>("Kit A", {1, 0, 0});
    SetKitValue("Kit A", 25);
    arena.Frame();
    EcsExtensions::SetStage(*arena.world, EGameStage::Pause);
    arena.Seconds(0.5f);
    ASSERT_EQ(arena.Stage(), EGameStage::Pause);
    // Frame() advances the tweens in every stage, so the flight begun in play lands during the
    // pause and heals 60 + 25 = 85.
    EXPECT_EQ(arena.Hp(), 85);
    engine::ecs::Entity kit = KitEntity("Kit A");
    // These 250 frames exceed the 3 s delay, so survival shows that the delay counts play time.
    arena.Seconds(5.0f);
    EXPECT_TRUE(kit.IsAlive()) << "cleaned up on paused time";
    // Nothing new is collected while paused.
    arena.Place<AidKitView>("Kit B", {1, 0, 0});
    arena.Frames(3);
    EXPECT_TRUE(KitEntity("Kit B").Has<PickupableComponent>());

    EcsExtensions::SetStage(*arena.world, EGameStage::Play);
    arena.Frames(2);  // applied at the end of the first, played from the second
    EXPECT_FALSE(KitEntity("Kit B").Has<PickupableComponent>());
    arena.Seconds(3.2f);
    EXPECT_FALSE(kit.IsAlive());
}

struct EndCase {
    const char* name;
    Vector3 player;
    Vector3 ball;
    bool complete;
};

class PickUpLevelEnd : public PickUp, public ::testing::WithParamInterface<EndCase> {};

// GameStageSystem runs after the pick-ups in the same pass, so a request made on reaching the
// point is already applied after one frame.
TEST_P(PickUpLevelEnd, ReachingTheEndPointRequestsComplete) {
    // "LevelEnd" is at (30, 0, -30).
    const EndCase& c = GetParam();
    arena.playerView->GetTransform().SetPosition(c.player);
    arena.ballView->GetTransform().SetPosition(c.ball);
    arena.Frame();
    EXPECT_EQ(arena.Stage(), c.complete ? EGameStage::Complete : EGameStage::Play);
}

// Either reach is enough: the player at x = 27.5 is 2.5 away, the ball at z = -27 is 3 away. In
// the last case 2.6 and 3.1 are both just outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpLevelEnd,
    ::testing::Values(EndCase{"PlayerAtItsDistance", {27.5f, 0, -30}, {-20, 0, 0}, true},
                      EndCase{"BallAloneAtItsDistance", {0, 0, 0}, {30, 0, -27}, true},
                      EndCase{"NeitherInReach", {27.4f, 0, -30}, {30, 0, -26.9f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickUp, TheEndPointIsIgnoredOutsidePlay) {
    // Written straight into the component, so the set-up leaves no request behind that the
    // ChangeStageComponent check below could mistake for one from the pass.
    arena.SetStage(EGameStage::Pause);
    arena.playerView->GetTransform().SetPosition({30, 0, -30});
    arena.Frames(3);
    EXPECT_EQ(arena.Stage(), EGameStage::Pause);
    EXPECT_FALSE(arena.stage.Has<ChangeStageComponent>());
}

}  // namespace
}  // namespace game::ecs::systems
