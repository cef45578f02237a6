// Pick-ups, distance triggers and the pause service in the composed game scene: the
// installer's pass on the shipped levels, driven like the executable drives it.
#include <gtest/gtest.h>

#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/services/pause/PauseService.h"
#include "tests/support/PlayFixture.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using namespace ecs::core;
using ecs::views::AidKitView;
using ecs::views::DistanceTriggerView;
using ecs::views::EnemyView;
using ecs::views::PlayerView;
using engine::core::Vector3;

class RulesInTheComposedPass : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const PlayLevel level{"assets", GetParam(), "settings/PrefabsBase.json"};
        if (!LevelExists(level))
            GTEST_SKIP() << level.Scene << " is not in " << level.Root;
        utils::UidGenerator::Clear();
        play = std::make_unique<PlayWorld>(level);
        play->Start();
        play->Frames(2);  // the level has started and the stage is Play
        player = play->ViewOf<PlayerView, PlayerComponent>();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(play->Stage(), EGameStage::Play);
    }
    /// Puts the player (and its body) at `p`.
    void Teleport(Vector3 p) {
        player->GetTransform().SetPosition(p);
        player->GetRigidbody()->SetVelocity(Vector3::Zero());
    }

    std::unique_ptr<PlayWorld> play;
    PlayerView* player = nullptr;
};

TEST_P(RulesInTheComposedPass, AKitTheHurtPlayerStandsAtHealsIt) {
    auto kits = play->scenes.FindObjectsOfType<AidKitView>();
    ASSERT_FALSE(kits.empty());
    AidKitView& kit = *kits.front();
    ASSERT_TRUE(kit.Entity.Has<PickupableComponent>());
    player->Entity.Get<HpComponent>().Value = 10;
    Teleport(kit.GetTransform().Position());
    play->Frames(60);
    EXPECT_FALSE(kit.Entity.IsAlive() && kit.Entity.Has<PickupableComponent>());
    EXPECT_GT(player->Entity.Get<HpComponent>().Value, 10);
    EXPECT_LE(player->Entity.Get<HpComponent>().Value, player->GetMaxHp());
}

TEST_P(RulesInTheComposedPass, ATriggerThePlayerReachesWakesItsSleepers) {
    auto triggers = play->scenes.FindObjectsOfType<DistanceTriggerView>();
    ASSERT_FALSE(triggers.empty());
    DistanceTriggerView& trigger = *triggers.front();
    std::vector<engine::ecs::Entity> sleepers;
    for (const auto& view : trigger.GetViews())
        if (view)
            sleepers.push_back(view->Entity);
    ASSERT_FALSE(sleepers.empty());
    for (engine::ecs::Entity e : sleepers)
        ASSERT_TRUE(e.Has<EcsDisableComponent>());
    Teleport(trigger.GetTransform().Position());
    player->Entity.Del<IsMovingComponent>();
    play->Frames(3);
    for (engine::ecs::Entity e : sleepers)
        EXPECT_FALSE(e.Has<EcsDisableComponent>());
}

TEST_P(RulesInTheComposedPass, ThePauseServiceHoldsTheLevelAndLetsItGoOn) {
    // The service shares the scene's world; the session keeps it alive.
    services::pause::Impl::PauseService pause(
        std::shared_ptr<engine::ecs::World>(&play->World(), [](engine::ecs::World*) {}));
    pause.PauseGame(true);
    play->Frame();
    EXPECT_EQ(play->Stage(), EGameStage::Pause);
    auto kits = play->scenes.FindObjectsOfType<AidKitView>();
    ASSERT_FALSE(kits.empty());
    // Held at the kit right before every pass, whatever the physics does meanwhile.
    const Vector3 at = kits.front()->GetTransform().Position();
    play->beforePass = [this, at] { Teleport(at); };
    play->Frames(30);
    EXPECT_TRUE(kits.front()->Entity.Has<PickupableComponent>()) << "collected while paused";
    pause.PauseGame(false);
    play->Frames(30);
    EXPECT_EQ(play->Stage(), EGameStage::Play);
    EXPECT_FALSE(kits.front()->Entity.IsAlive() && kits.front()->Entity.Has<PickupableComponent>());
}

// A player who pauses with enemies on the way comes back to the same scene: the agents, the
// bodies of player, ball and rope stand where they were for the whole pause, and the chase
// goes on from there.
TEST_P(RulesInTheComposedPass, APauseHoldsEnemiesBallAndPlayerWhereTheyWere) {
    auto enemies = play->scenes.FindObjectsOfType<EnemyView>();
    ASSERT_FALSE(enemies.empty());
    EnemyView& chaser = *enemies.front();
    ASSERT_NE(chaser.GetNavMeshAgent(), nullptr);
    for (EnemyView* enemy : enemies)
        enemy->Entity.Del<EcsDisableComponent>();
    const Vector3 enemyAt = chaser.GetTransform().Position();
    Teleport(enemyAt + Vector3{6, 0, 0});
    auto* ball = play->ViewOf<ecs::views::BallView, BallComponent>();
    ASSERT_NE(ball, nullptr);
    int guard = 0;
    while (chaser.GetNavMeshAgent()->Velocity().Magnitude() < 0.5f && guard++ < 180)
        play->Frame();
    ASSERT_GT(chaser.GetNavMeshAgent()->Velocity().Magnitude(), 0.5f) << "the enemy never set off";
    ball->GetRigidbody()->SetVelocity({0, 3, 4});

    services::pause::Impl::PauseService pause(
        std::shared_ptr<engine::ecs::World>(&play->World(), [](engine::ecs::World*) {}));
    pause.PauseGame(true);
    play->Frame();
    ASSERT_EQ(play->Stage(), EGameStage::Pause);
    std::vector<engine::scene::Transform*> held{&player->GetTransform(), &ball->GetTransform()};
    for (EnemyView* enemy : enemies)
        held.push_back(&enemy->GetTransform());
    for (const auto& link : ball->GetRopeJoints())
        held.push_back(link.Get());
    std::vector<Vector3> at;
    for (auto* t : held)
        at.push_back(t->Position());
    const Vector3 agentVelocity = chaser.GetNavMeshAgent()->Velocity();
    play->Frames(180);  // three seconds
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_LT(Vector3::Distance(held[i]->Position(), at[i]), 1e-4f)
            << held[i]->GetGameObject().Name();
    EXPECT_EQ(chaser.GetNavMeshAgent()->Velocity(), agentVelocity);

    pause.PauseGame(false);
    play->Frame();
    ASSERT_EQ(play->Stage(), EGameStage::Play);
    const float before =
        Vector3::Distance(chaser.GetTransform().Position(), player->GetTransform().Position());
    play->Frames(20);
    EXPECT_LT(
        Vector3::Distance(chaser.GetTransform().Position(), player->GetTransform().Position()),
        before - 0.3f)
        << "the chase goes on";
}

// After a lethal hit the in-game menu's pause and continue do not bring the level back: the
// stage stays Lose and a drag walks nobody.
TEST_P(RulesInTheComposedPass, PauseAndContinueAfterALethalHitLeaveTheLevelLost) {
    player->Entity.Get<EventAddPlayerHit>().Damage = 100000;
    play->Frame();
    ASSERT_EQ(play->Stage(), EGameStage::Lose);
    services::pause::Impl::PauseService pause(
        std::shared_ptr<engine::ecs::World>(&play->World(), [](engine::ecs::World*) {}));
    pause.PauseGame(true);
    play->Frame();
    EXPECT_EQ(play->Stage(), EGameStage::Lose);
    pause.PauseGame(false);
    play->Frame();
    EXPECT_EQ(play->Stage(), EGameStage::Lose);
    play->Frames(120);  // the death scene is staged meanwhile
    const Vector3 at = player->GetTransform().Position();
    play->Play(
        "0 down 0.5 0.4\n1 drag 0.5 0.45\n2 drag 0.5 0.55\n60 drag 0.5 0.6\n61 up 0.5 0.6\n");
    EXPECT_EQ(play->Stage(), EGameStage::Lose);
    EXPECT_LT(Vector3::Distance(player->GetTransform().Position(), at), 0.05f);
    EXPECT_LE(player->Entity.Get<HpComponent>().Value, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RulesInTheComposedPass,
                         ::testing::Values("Level_2", "Level_3", "Level_4", "Level_5"));

}  // namespace
}  // namespace game::testing
