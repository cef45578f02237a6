// Enemy pursuit and attack on the arena: a real agent chasing the player over the baked
// mesh and striking in range, the cooldown in play time, and the strike's hit event.
#include <gtest/gtest.h>

#include <vector>

#include "engine/signals/SignalBus.h"
#include "game/ecs/systems/CleanUpSystem.h"
#include "game/ecs/systems/DelayCleanUpSystem.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "game/ecs/systems/EnemyTargetSystem.h"
#include "game/ecs/systems/GameStageSystem.h"
#include "game/ecs/systems/PlayerTakeHitSystem.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "tests/support/ArenaFixture.h"

namespace game::ecs::systems {
namespace {

using namespace game::ecs::core;
using engine::core::Vector3;
using engine::ecs::Entity;

constexpr int ATTACK = 3;  // the "Stage" value of the attack animation

// Tests work in one of two ways. With RulesPass and arena frames, time, hits and stage changes run
// together; with a direct system.Run(), nothing else acts, so timers keep the values set by hand
// and a hit event stays on the player for inspection.
class EnemyTarget : public ::testing::Test {
protected:
    EnemyTarget() { declared = bus->DeclareSignal<SignalHpUpdate>(); }
    // The destructor body runs before the members are destroyed, so the bus still exists when the
    // declaration is disposed of.
    ~EnemyTarget() override { declared.Dispose(); }

    /// The rules' part of the real pass, in its order.
    void RulesPass() {
        // Time comes first, so a cooldown is judged with this frame's time included. The hit
        // system follows the enemies, so a strike reaches the player's health in the pass that
        // made it, and the stage system comes later still, so a loss caused by that hit can be
        // applied in the same pass.
        auto w = arena.world;
        arena.Pass({std::make_shared<ElapsedTimeSystem>(w, arena.clock, service),
                    std::make_shared<EnemyTargetSystem>(w),
                    std::make_shared<PlayerTakeHitSystem>(w, bus),
                    std::make_shared<DelayCleanUpSystem>(w), std::make_shared<GameStageSystem>(w),
                    std::make_shared<CleanUpSystem>(w)});
    }
    void Place(Entity e, Vector3 at) {
        // Moves the scene object, since the system measures between the views' transforms. The
        // entity must therefore have a live view.
        e.Get<LinkComponent>().View.Get()->GetTransform().SetPosition(at);
    }
    views::EnemyView& View(Entity e) { return *arena.EnemyView(e); }
    int Animation(Entity e) { return View(e).GetAnimator()->GetInteger("Stage"); }
    float Distance(Entity e) {
        return Vector3::Distance(arena.playerView->GetTransform().Position(),
                                 View(e).GetTransform().Position());
    }

    rules::test::Arena arena;
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<Impl::ElapsedTimeService> service =
        std::make_shared<Impl::ElapsedTimeService>();
    engine::rx::Disposable declared;
    // Declared after the arena because it takes its world from it. RulesPass puts a separate
    // instance into the pass.
    EnemyTargetSystem system{arena.world};
};

TEST_F(EnemyTarget, AnAwakeEnemyChasesThePlayerOverTheMeshAndStrikesOnceInRange) {
    RulesPass();
    // Guards the setup: from this far away the first frame can only be pursuit, not a strike.
    ASSERT_GT(Distance(arena.chaser), 10.0f);
    arena.Frame();
    EXPECT_TRUE(arena.chaser.Has<IsMovingComponent>());
    auto* agent = View(arena.chaser).GetNavMeshAgent();
    ASSERT_TRUE(agent->HasDestination());
    EXPECT_LT(Vector3::Distance(agent->Destination(), arena.playerView->GetTransform().Position()),
              0.3f);
    EXPECT_FALSE(arena.sleeper.Has<IsMovingComponent>());
    ASSERT_TRUE(arena.FramesUntil([&] { return arena.player.Get<HpComponent>().Value < 30; }, 400))
        << "the enemy never struck; it is " << Distance(arena.chaser) << " m away";
    EXPECT_LE(Distance(arena.chaser), 2.2f);  // it struck from within its attack distance
    // Exactly one strike of 10 from the starting 30.
    EXPECT_EQ(arena.player.Get<HpComponent>().Value, 20);
    EXPECT_FALSE(arena.chaser.Has<IsMovingComponent>());
    EXPECT_TRUE(arena.chaser.Has<ElapsedTimeComponent>());
    EXPECT_EQ(Animation(arena.chaser), ATTACK);
    EXPECT_TRUE(arena.player.Has<InvincibleComponent>());
    // The sleeper never moved.
    EXPECT_FALSE(View(arena.sleeper).GetNavMeshAgent()->HasDestination());
}

TEST_F(EnemyTarget, RepeatedStrikesWearThePlayerDownUntilTheLevelIsLost) {
    View(arena.chaser).GetAttackKnockbackForce() = 0.0f;  // keep the player in range
    // Within the attack distance of 2, so the strikes begin without a chase.
    Place(arena.chaser, {0, 0, 1.5f});
    RulesPass();
    ASSERT_TRUE(arena.FramesUntil([&] { return arena.Stage() == EGameStage::Lose; }, 300));
    EXPECT_EQ(arena.player.Get<HpComponent>().Value, 0);
    EXPECT_TRUE(arena.player.Has<IsDeadComponent>());
    // Lost: the enemy strikes no more, its finished cooldown stays.
    arena.chaser.Get<ElapsedTimeComponent>().Value = 9.0f;
    // During Play the first of these passes would remove a timer of 9 s, as it is past the
    // cooldown with the player in range.
    arena.Frames(3);
    EXPECT_TRUE(arena.chaser.Has<ElapsedTimeComponent>());
}

// One attack cooldown in seconds and the frames, counted from 1, in which a strike is expected
// with steps of 0.25 s.
struct CooldownCase {
    float Cooldown;
    std::vector<int> StrikeFrames;
};

void PrintTo(const CooldownCase& c, std::ostream* os) {
    *os << "cooldown " << c.Cooldown << " s";
}

class Cooldown : public EnemyTarget, public ::testing::WithParamInterface<CooldownCase> {};

// With a cooldown of 0.6 s the strike in frame 1 starts the timer at 0; frames 2, 3 and 4 bring it
// to 0.25, 0.5 and 0.75. Frame 4 finds it finished and only removes it, so the next strike falls
// in frame 5.
TEST_P(Cooldown, StrikesFollowEveryCooldownOfPlayPlusTheFrameThatEndsIt) {
    arena.clock->SetStep(0.25f);
    View(arena.chaser).GetAttackCooldown() = GetParam().Cooldown;
    Place(arena.chaser, {0, 0, 1.5f});
    ElapsedTimeSystem elapsed(arena.world, arena.clock, service);
    elapsed.Run();  // the play-time clock's first played pass
    std::vector<int> strikes;
    for (int frame = 1; frame <= 11; ++frame) {
        // The clock is advanced by hand and time runs before the enemies, as in the real pass.
        arena.clock->Advance();
        elapsed.Run();
        system.Run();
        if (arena.player.Has<EventAddPlayerHit>()) {
            strikes.push_back(frame);
            // No hit system runs here to take the event, so without this each later frame would
            // count as a strike.
            arena.player.Del<EventAddPlayerHit>();
        }
    }
    EXPECT_EQ(strikes, GetParam().StrikeFrames);
}

// Zero still costs a frame to clear the timer, hence every second frame. 0.6 is rounded up to the
// next step, 0.75. 1.0 is reached exactly in frame 5 and counts as finished, so the comparison
// includes equality; otherwise the second strike would come in frame 7.
INSTANTIATE_TEST_SUITE_P(EveryCooldown, Cooldown,
                         ::testing::Values(CooldownCase{0.0f, {1, 3, 5, 7, 9, 11}},
                                           CooldownCase{0.6f, {1, 5, 9}},
                                           CooldownCase{1.0f, {1, 6, 11}}));

TEST_F(EnemyTarget, TheStrikeCarriesTheDamageAndTheUnnormalisedOffsetAsKnockBack) {
    View(arena.chaser).GetAttackDamage() = 12;
    View(arena.chaser).GetAttackKnockbackForce() = 3.0f;
    Place(arena.player, {0, 0.5f, 0});
    Place(arena.chaser, {1.0f, 0, 1.0f});
    system.Run();
    ASSERT_TRUE(arena.player.Has<EventAddPlayerHit>());
    const EventAddPlayerHit& hit = arena.player.Get<EventAddPlayerHit>();
    EXPECT_EQ(hit.Damage, 12);
    // Knockback is player minus enemy times the force: (0-1, 0.5-0, 0-1) * 3 = (-3, 1.5, -3). The
    // distance is 1.5, so a normalised offset would have given -2 for x.
    EXPECT_FLOAT_EQ(hit.Knockback.x, -3.0f);
    EXPECT_FLOAT_EQ(hit.Knockback.y, 1.5f);  // the height difference is kept
    EXPECT_FLOAT_EQ(hit.Knockback.z, -3.0f);
    EXPECT_EQ(Animation(arena.chaser), ATTACK);
    ASSERT_TRUE(arena.chaser.Has<ElapsedTimeComponent>());
    // The strike itself starts the cooldown from 0.
    EXPECT_EQ(arena.chaser.Get<ElapsedTimeComponent>().Value, 0.0f);
}

TEST_F(EnemyTarget, TheAttackDistanceIsInclusiveWithASmallMarginAndCountsHeight) {
    struct Case {
        Vector3 Enemy;
        bool Strikes;
    };
    const Case cases[] = {
        {{0, 0, 2.0f}, true},      // exactly at the distance
        {{0, 0.1f, 2.0f}, true},   // stopped at the distance on a mesh a cell above the ground
        {{0, 0, 2.04f}, true},     // within the margin
        {{0, 0, 2.06f}, false},    // beyond it: pursuit
        {{1.2f, 1.6f, 0}, true},   // 2.0 with height
        {{1.5f, 1.5f, 0}, false},  // 2.12 in 3D although 1.5 on the ground
    };
    for (const Case& c : cases) {
        Place(arena.chaser, c.Enemy);
        // Leftovers of the previous case have to go: a running timer would hold back the next
        // strike, and an old hit would pass for a new one. The moving mark is left in place, so
        // the system has to set and remove it itself.
        arena.chaser.Del<ElapsedTimeComponent>();
        arena.player.Del<EventAddPlayerHit>();
        system.Run();
        EXPECT_EQ(arena.player.Has<EventAddPlayerHit>(), c.Strikes)
            << c.Enemy.x << "," << c.Enemy.y;
        EXPECT_EQ(arena.chaser.Has<ElapsedTimeComponent>(), c.Strikes);
        EXPECT_EQ(arena.chaser.Has<IsMovingComponent>(), !c.Strikes);
    }
}

TEST_F(EnemyTarget, AnInvinciblePlayerIsStruckAtButGetsNoHit) {
    arena.player.Get<InvincibleComponent>();
    Place(arena.chaser, {0, 0, 1.0f});
    // Put on by hand to show that the strike ends the pursuit even though no hit is delivered.
    arena.chaser.Get<IsMovingComponent>();
    system.Run();
    EXPECT_FALSE(arena.player.Has<EventAddPlayerHit>());
    EXPECT_EQ(Animation(arena.chaser), ATTACK);
    EXPECT_TRUE(arena.chaser.Has<ElapsedTimeComponent>());
    EXPECT_FALSE(arena.chaser.Has<IsMovingComponent>());
}

TEST_F(EnemyTarget, TwoStrikesInOnePassDoNotAddUpTheLastEnemyWins) {
    arena.sleeper.Del<EcsDisableComponent>();  // woken: joins the active set after the chaser
    View(arena.chaser).GetAttackDamage() = 10;
    View(arena.sleeper).GetAttackDamage() = 25;
    View(arena.sleeper).GetAttackKnockbackForce() = 1.0f;
    Place(arena.chaser, {0, 0, 1.0f});
    Place(arena.sleeper, {-1.0f, 0, 0});
    system.Run();
    // The later enemy overwrites the whole event: damage 25, not 35, and a knockback from the
    // sleeper's side alone, (0-(-1)) * 1 = 1 along x. Any share of the chaser's push would show in
    // z.
    const EventAddPlayerHit& hit = arena.player.Get<EventAddPlayerHit>();
    EXPECT_EQ(hit.Damage, 25);
    EXPECT_FLOAT_EQ(hit.Knockback.x, 1.0f);
    EXPECT_FLOAT_EQ(hit.Knockback.z, 0.0f);
    EXPECT_EQ(Animation(arena.chaser), ATTACK);
    EXPECT_EQ(Animation(arena.sleeper), ATTACK);
}

TEST_F(EnemyTarget, AFinishedCooldownIsOnlyClearedInTheFirstFrameBackInRange) {
    // Out of range the timer is left alone while the enemy pursues.
    arena.chaser.Get<ElapsedTimeComponent>().Value = 0.3f;
    // The chaser still stands at its distant starting place, and a timer below the cooldown does
    // not keep it from pursuing.
    system.Run();
    EXPECT_TRUE(arena.chaser.Has<IsMovingComponent>());
    EXPECT_FLOAT_EQ(arena.chaser.Get<ElapsedTimeComponent>().Value, 0.3f);
    // Back in range after the cooldown (1 s in the template) has run out.
    arena.chaser.Get<ElapsedTimeComponent>().Value = 1.4f;
    Place(arena.chaser, {0, 0, 1.5f});
    // This run uses up the finished timer and does nothing else; the strike needs the next one.
    system.Run();
    EXPECT_FALSE(arena.chaser.Has<ElapsedTimeComponent>());
    EXPECT_FALSE(arena.player.Has<EventAddPlayerHit>());
    EXPECT_TRUE(arena.chaser.Has<IsMovingComponent>()) << "the strike takes it away, not this";
    system.Run();
    EXPECT_TRUE(arena.player.Has<EventAddPlayerHit>());
    EXPECT_FALSE(arena.chaser.Has<IsMovingComponent>());
}

TEST_F(EnemyTarget, OutsidePlayAndForADisabledEnemyNothingHappens) {
    Place(arena.chaser, {0, 0, 1.0f});
    // A finished timer beside the player is the most sensitive setup: if the system acted in one
    // of these stages, its first run would already remove the timer.
    arena.chaser.Get<ElapsedTimeComponent>().Value = 5.0f;  // finished
    for (EGameStage s :
         {EGameStage::Start, EGameStage::Pause, EGameStage::Complete, EGameStage::Lose}) {
        arena.SetStage(s);
        system.Run();
        EXPECT_TRUE(arena.chaser.Has<ElapsedTimeComponent>()) << int(s);
        EXPECT_FALSE(arena.player.Has<EventAddPlayerHit>()) << int(s);
        EXPECT_FALSE(View(arena.sleeper).GetNavMeshAgent()->HasDestination());
    }
    arena.SetStage(EGameStage::Play);
    Place(arena.sleeper, {0, 0, -1.0f});  // asleep right next to the player
    arena.chaser.Get<EcsDisableComponent>();
    // Three runs would be enough for the chaser to clear its timer and strike, and for the sleeper
    // to strike at once, were they not disabled.
    for (int i = 0; i < 3; ++i)
        system.Run();
    EXPECT_FALSE(arena.player.Has<EventAddPlayerHit>());
    EXPECT_FALSE(arena.sleeper.Has<ElapsedTimeComponent>());
    EXPECT_FALSE(View(arena.sleeper).GetNavMeshAgent()->HasDestination());
    EXPECT_FLOAT_EQ(arena.chaser.Get<ElapsedTimeComponent>().Value, 5.0f);
}

TEST_F(EnemyTarget, ADestinationTheAgentRefusesLeavesTheEnemyStanding) {
    Place(arena.player, {200, 0, 200});  // far off the mesh
    system.Run();
    // The moving mark depends on the agent accepting the destination, not merely on the player
    // being out of range.
    EXPECT_FALSE(arena.chaser.Has<IsMovingComponent>());
    Place(arena.player, {0, 0, 0});
    // A refusal is not remembered: the next run asks again and succeeds.
    system.Run();
    EXPECT_TRUE(arena.chaser.Has<IsMovingComponent>());
}

TEST_F(EnemyTarget, WithoutAPlayerNothingHappensAndAPlayerWithoutAViewIsAnError) {
    Place(arena.chaser, {0, 0, 1.0f});
    // The chaser is in range with no timer, so it would strike at once if there were a player.
    arena.player.Del<PlayerComponent>();
    system.Run();
    EXPECT_FALSE(arena.chaser.Has<ElapsedTimeComponent>());
    EXPECT_FALSE(arena.chaser.Has<IsMovingComponent>());

    Entity viewless = arena.world->NewEntity();
    viewless.Get<PlayerComponent>();
    // The link exists but holds no view, which is reported as an error, unlike the missing player
    // above.
    viewless.Get<LinkComponent>();
    try {
        system.Run();
        // FAIL returns from the test, so reaching it means that no exception was thrown.
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The message has to name both the system and the entity, which is why the exception is
        // caught here and not just expected by type.
        EXPECT_NE(std::string(e.what()).find("[EnemyTargetSystem] " + viewless.ToString()),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace game::ecs::systems
