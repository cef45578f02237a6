// Delayed and immediate clean-up on the arena: marked entities go with their views' scene
// objects once their play-time delay has passed, and never while the stage is not Play.
#include <gtest/gtest.h>

#include "game/ecs/systems/CleanUpSystem.h"
#include "game/ecs/systems/DelayCleanUpSystem.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "tests/support/ArenaFixture.h"

namespace game::ecs::systems {
namespace {

using namespace game::ecs::core;
using engine::ecs::Entity;

constexpr float STEP = 0.25f;  // exact sums

class CleanUp : public ::testing::Test {
protected:
    CleanUp() {
        arena.clock->SetStep(STEP);
        auto w = arena.world;
        arena.Pass({std::make_shared<ElapsedTimeSystem>(
                        w, arena.clock, std::make_shared<Impl::ElapsedTimeService>()),
                    std::make_shared<DelayCleanUpSystem>(w), std::make_shared<CleanUpSystem>(w)});
        arena.Frames(2);  // the play-time clock is running
        auto blocks =
            arena.world->GetFilter<engine::ecs::Inc<DestructibleBlockComponent, LinkComponent>>();
        crate = blocks.GetEntity(0);
    }
    /// Frames until the entity is gone; the number of frames it took, or -1 after `limit`.
    int FramesUntilDestroyed(Entity e, int limit = 100) {
        for (int n = 1; n <= limit; ++n) {
            arena.Frame();
            if (!e.IsAlive())
                return n;
        }
        return -1;
    }

    rules::test::Arena arena;
    Entity crate;
};

TEST_F(CleanUp, AKilledEnemyGoesWithItsObjectOnceMoreThanItsDelayOfPlayHasPassed) {
    views::EnemyView* view = arena.EnemyView(arena.chaser);
    view->Kill();  // 5 s
    // The first pass gives it a timer at 0; each later pass adds 0.25 s; 5.25 > 5 in pass 22.
    for (int n = 1; n <= 21; ++n) {
        arena.Frame();
        ASSERT_TRUE(arena.chaser.IsAlive()) << "frame " << n;
    }
    EXPECT_FLOAT_EQ(arena.chaser.Get<ElapsedTimeComponent>().Value, 5.0f);
    EXPECT_NE(arena.scenes.Find("Chaser"), nullptr);
    arena.Frame();
    EXPECT_FALSE(arena.chaser.IsAlive());
    EXPECT_EQ(arena.scenes.Find("Chaser"), nullptr);
    EXPECT_EQ(arena.scenes.FindObjectsOfType<views::EnemyView>(true).size(), 1u);  // the sleeper
    EXPECT_TRUE(arena.sleeper.IsAlive());
}

TEST_F(CleanUp, ZeroDelayWaitsForThePlayedFrameAfterTheMark) {
    crate.Get<IsDelayCleanUpComponent>().Delay = 0.0f;
    EXPECT_EQ(FramesUntilDestroyed(crate), 2);
    EXPECT_EQ(arena.scenes.Find("Crate"), nullptr);
}

TEST_F(CleanUp, ARunningTimerIsKeptSoTheMarkMayExpireAtOnceAndReMarkingDoesNotResetIt) {
    arena.chaser.Get<ElapsedTimeComponent>().Value = 4.9f;  // an attack cooldown
    arena.EnemyView(arena.chaser)->Kill();
    EXPECT_EQ(FramesUntilDestroyed(arena.chaser), 1);

    crate.Get<IsDelayCleanUpComponent>().Delay = 3.0f;
    arena.Frames(8);  // timer 1.75
    crate.Get<IsDelayCleanUpComponent>().Delay = 2.0f;
    EXPECT_FLOAT_EQ(crate.Get<ElapsedTimeComponent>().Value, 1.75f);
    EXPECT_EQ(FramesUntilDestroyed(crate), 2);  // 2.25 > 2
}

TEST_F(CleanUp, NothingDelayedIsDestroyedOutsidePlayUntilPlayResumes) {
    for (EGameStage s : {EGameStage::Pause, EGameStage::Complete, EGameStage::Lose}) {
        crate.Get<IsDelayCleanUpComponent>().Delay = 0.5f;
        crate.Get<ElapsedTimeComponent>().Value = 0.0f;
        arena.SetStage(s);
        arena.Frames(30);
        ASSERT_TRUE(crate.IsAlive()) << int(s);
        EXPECT_FLOAT_EQ(crate.Get<ElapsedTimeComponent>().Value, 0.0f);
        arena.SetStage(EGameStage::Play);
    }
    // The first played frame adds the last played delta, not the paused time.
    EXPECT_EQ(FramesUntilDestroyed(crate), 3);
}

TEST_F(CleanUp, ADestroyMarkActsAtTheEndOfThePassInAnyStageWithOrWithoutAView) {
    arena.SetStage(EGameStage::Pause);
    Entity bare = arena.world->NewEntity();
    bare.Get<IsDestroyedComponent>();
    bare.Get<HpComponent>().Value = 3;
    Entity emptyLink = arena.world->NewEntity();
    emptyLink.Get<LinkComponent>();  // no view at all
    emptyLink.Get<IsDestroyedComponent>();
    arena.sleeper.Get<IsDestroyedComponent>();
    // A view that went before its entity: the entity still goes, the scene is not touched.
    engine::scene::Destroy(*arena.scenes.Find("Crate"));
    arena.scenes.EndOfFrame();
    ASSERT_EQ(crate.Get<LinkComponent>().View.Get(), nullptr);
    crate.Get<IsDestroyedComponent>();

    arena.Frame();
    EXPECT_FALSE(bare.IsAlive());
    EXPECT_FALSE(emptyLink.IsAlive());
    EXPECT_FALSE(crate.IsAlive());
    EXPECT_FALSE(arena.sleeper.IsAlive());
    EXPECT_EQ(arena.scenes.Find("Sleeper"), nullptr);
    EXPECT_TRUE(arena.chaser.IsAlive());
    EXPECT_NE(arena.scenes.Find("Chaser"), nullptr);
}

}  // namespace
}  // namespace game::ecs::systems
