// Pick-ups, distance triggers and the pause service in the composed game scene: the
// installer's pass on the shipped levels, driven like the executable drives it.
#include <gtest/gtest.h>

#include "game/ecs/views/AidKitView.h"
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

INSTANTIATE_TEST_SUITE_P(Levels, RulesInTheComposedPass,
                         ::testing::Values("Level_2", "Level_3", "Level_4", "Level_5"));

}  // namespace
}  // namespace game::testing
