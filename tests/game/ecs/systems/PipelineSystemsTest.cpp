// The smaller systems of the pass, on the small test level: level start, spawning, pinning,
// availability, stage changes, walk animation and the rope during pause.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/systems/LevelStartSystem.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "tests/support/PlayFixture.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using engine::core::Quaternion;
using engine::core::Vector3;
using namespace ecs::core;
using ecs::views::BallView;
using ecs::views::PlayerView;

class Systems : public ::testing::Test {
protected:
    void SetUp() override { utils::UidGenerator::Clear(); }
    // Starts the level and runs its first pass.
    void Begin() {
        play.Start();
        play.Frame();
        player = play.ViewOf<PlayerView, PlayerComponent>();
        ball = play.ViewOf<BallView, BallComponent>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(ball, nullptr);
    }
    Vector3 Point(const char* key) {
        return play.scenes.FindObjectOfType<ecs::views::ScreenVariables>()
            ->GetTransformPoint(key)
            .Position();
    }

    PlayWorld play;
    PlayerView* player = nullptr;
    BallView* ball = nullptr;
};

TEST_F(Systems, LevelStartPlacesAndTiesThePlayerAndTheBall) {
    Begin();
    EXPECT_EQ(player->GetTransform().Position(), Point("PlayerStart"));
    EXPECT_EQ(ball->GetTransform().Position(), Point("BallStart"));
    EXPECT_EQ(ball->GetSpringJoint()->ConnectedBody(), player->GetRigidbody());
    EXPECT_EQ(ball->GetRopeEnd()->ConnectedBody(), player->GetRigidbody());
    // The rope end hangs at the shackle, in the player's local space.
    Vector3 anchor = ball->GetRopeEnd()->ConnectedAnchor();
    Vector3 shackle =
        player->GetTransform().InverseTransformPoint(player->GetShackle()->Position());
    EXPECT_LT(Vector3::Distance(anchor, shackle), 1e-5f);
    EXPECT_EQ(ball->GetPlayerView(), player);
    EXPECT_TRUE(ball->GetLineRenderer()->Enabled());
    auto cameras = play.World().GetFilter<engine::ecs::Inc<CameraComponent, LinkComponent>>();
    ASSERT_EQ(cameras.Count(), 1);
    auto* camera = cameras.Get<LinkComponent>(0).Get<ecs::views::CameraView>();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetCamera(), nullptr);
    EXPECT_EQ(player->Entity.Get<HpComponent>().Value, 80);
}

TEST_F(Systems, ASecondLevelStartDoesNotMoveThePlayerOrTheBallAgain) {
    Begin();
    player->GetTransform().SetPosition({3, 0, 3});
    player->Entity.Get<LevelStartEventComponent>();
    play.Frame();
    EXPECT_FALSE(player->Entity.Has<LevelStartEventComponent>());
    EXPECT_NE(player->GetTransform().Position(), Point("PlayerStart"));
    EXPECT_EQ(play.World().GetFilter<engine::ecs::Inc<CameraComponent>>().Count(), 1);
    EXPECT_EQ(play.analytics->Events.size(), 1u);
}

TEST_F(Systems, AMissingPointFailsTheLevelStartWithTheLookupTextAndItIsTriedAgain) {
    auto* points = play.scenes.FindObjectOfType<ecs::views::ScreenVariables>();
    auto saved = points->Points();
    points->Points().erase(points->Points().begin());  // "PlayerStart"
    play.Start();
    engine::core::LogCapture log;
    play.Frame();
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error,
                             "No position on scene with key PlayerStart was found!"));
    auto* spawned = play.ViewOf<PlayerView, PlayerComponent>();
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->Entity.Has<LevelStartEventComponent>());
    points->Points() = saved;
    play.Frame();
    player = play.ViewOf<PlayerView, PlayerComponent>();
    EXPECT_FALSE(player->Entity.Has<LevelStartEventComponent>());
    EXPECT_EQ(player->GetTransform().Position(), Point("PlayerStart"));
}

TEST_F(Systems, AnythingTouchingThePushTriggerLaunchesTheBallAndShakesTheCamera) {
    Begin();
    auto levelStart =
        play.session->GetGameContext().GetContainer().Resolve<ecs::systems::LevelStartSystem>();
    ball->Entity.Get<BallComponent>().Direction = {0, 0, -2};
    player->GetPushTrigger()->SetEnabled(true);
    ball->GetRigidbody()->SetVelocity(Vector3::Zero());
    auto* camera = play.ViewOf<ecs::views::CameraView, CameraComponent>();
    Vector3 cameraAt = camera->GetTransform().Position();
    levelStart->HandlePush();
    // Velocity change: direction x the ball's multiplier (3), not normalised.
    EXPECT_EQ(ball->GetRigidbody()->Velocity(), Vector3(0, 0, -6));
    EXPECT_FALSE(player->GetPushTrigger()->Enabled());
    play.Frames(3);
    EXPECT_NE(camera->GetTransform().Position(), cameraAt);
    play.Frames(70);  // the one-second shake has faded out
    EXPECT_LT(Vector3::Distance(camera->GetTransform().Position(), cameraAt), 1e-3f);
}

// The ball kills an enemy or breaks a block only when it arrives at least as fast as the
// level's tolerance for that kind (test level: 6 m/s for enemies, 8 m/s for blocks); a ball
// that merely touches, or hits the other kind's threshold, leaves it standing. The speed they
// met at counts: a ball that the hit itself stopped (speed 0 when the collision is reported,
// the relative speed before the step high) still breaks what it hit.
TEST_F(Systems, TheBallKillsAndBreaksOnlyAtTheLevelsSpeedForEachKind) {
    const struct {
        const char* Target;
        float Speed;   // the ball's speed when the collision is reported
        float Impact;  // the two bodies' relative speed before the step
        bool Destroyed;
    } cases[] = {
        {"Enemy", 6.5f, 0.0f, true},  {"Enemy", 5.5f, 0.0f, false}, {"Enemy", 0.5f, 0.0f, false},
        {"Crate", 8.5f, 0.0f, true},  {"Crate", 7.0f, 0.0f, false}, {"Crate", 0.5f, 0.0f, false},
        {"Crate", 0.0f, 12.0f, true}, {"Crate", 0.3f, 7.5f, false}, {"Enemy", 0.2f, 6.5f, true},
        {"Enemy", 0.0f, 5.0f, false},
    };
    for (const auto& c : cases) {
        PlayWorld fresh;
        utils::UidGenerator::Clear();
        fresh.Start();
        fresh.Frame();
        auto* theBall = fresh.ViewOf<BallView, BallComponent>();
        ASSERT_NE(theBall, nullptr);
        auto levelStart = fresh.session->GetGameContext()
                              .GetContainer()
                              .Resolve<ecs::systems::LevelStartSystem>();
        engine::scene::GameObject* target = fresh.scenes.Find(c.Target);
        ASSERT_NE(target, nullptr) << c.Target;
        theBall->GetRigidbody()->SetVelocity({c.Speed, 0, 0});
        engine::scene::CollisionEnterEvent hit;
        hit.Other = target->SelfRef();
        hit.OtherTag = target->Tag();
        hit.RelativeVelocity = {-c.Impact, 0, 0};
        levelStart->HandleBallCollision(hit);
        bool destroyed = false;
        if (auto* enemy = target->GetComponent<ecs::views::EnemyView>())
            destroyed = enemy->IsKilled();
        else if (auto* block = target->GetComponentInParent<ecs::views::DestructibleBlockView>())
            destroyed = !block->GetMesh()->ActiveSelf();
        EXPECT_EQ(destroyed, c.Destroyed)
            << c.Target << " hit at " << c.Speed << " m/s, met at " << c.Impact << " m/s";
    }
}

TEST_F(Systems, AFailingSpawnLeavesTheRequestForTheNextPass) {
    Begin();
    engine::ecs::Entity e = play.World().NewEntity();
    e.Get<UIdComponent>();
    EcsExtensions::GetAndFire<PrefabComponent>(e).Value = "NoSuchTemplate";
    engine::core::LogCapture log;
    play.Frame();
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error,
                             "[PrefabsBase] Can't find prefab with name: NoSuchTemplate"));
    EXPECT_TRUE(e.Has<EventAddComponent<PrefabComponent>>());
    e.Get<PrefabComponent>().Value = "Plain";  // a template without a view
    play.Frame();
    EXPECT_FALSE(e.Has<EventAddComponent<PrefabComponent>>());
    ASSERT_TRUE(e.Has<LinkComponent>());
    EXPECT_EQ(e.Get<LinkComponent>().View.Get(), nullptr);
}

TEST_F(Systems, PositionAndRotationArePinnedExceptWhileTweened) {
    Begin();
    auto* enemy = play.scenes.FindObjectOfType<ecs::views::EnemyView>();
    engine::ecs::Entity e = enemy->Entity;
    e.Get<PositionComponent>().Value = {2, 0, -3};
    e.Get<RotationComponent>().Value = Quaternion::Euler(0, 90, 0);
    play.Frame();
    EXPECT_EQ(enemy->GetTransform().Position(), Vector3(2, 0, -3));
    EXPECT_LT(Quaternion::Angle(enemy->GetTransform().Rotation(), Quaternion::Euler(0, 90, 0)),
              0.01f);
    e.Get<InTweenComponent>();
    e.Get<PositionComponent>().Value = {-2, 0, -3};
    play.Frame();
    EXPECT_NE(enemy->GetTransform().Position(), Vector3(-2, 0, -3));
}

TEST_F(Systems, AvailabilityChangesReachTheEntitysCallback) {
    Begin();
    engine::ecs::Entity e = play.World().NewEntity();
    std::vector<bool> told;
    e.Get<IsAvailableListenerComponent>().Value = [&](bool available) {
        told.push_back(available);
    };
    e.Get<EventAddComponent<IsAvailableComponent>>();
    play.Frame();
    e.Get<EventRemoveComponent<IsAvailableComponent>>();
    play.Frame();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(e.Has<EventAddComponent<IsAvailableComponent>>());
    EXPECT_FALSE(e.Has<EventRemoveComponent<IsAvailableComponent>>());
}

TEST_F(Systems, TheLaterOfTwoStageRequestsIsApplied) {
    Begin();
    EcsExtensions::SetStage(play.World(), EGameStage::Pause);
    EcsExtensions::SetStage(play.World(), EGameStage::Complete);
    play.Frame();
    EXPECT_EQ(play.Stage(), EGameStage::Complete);
    EXPECT_EQ(play.World().GetFilter<engine::ecs::Inc<ChangeStageComponent>>().Count(), 0);
}

TEST_F(Systems, WalkAnimationsAreLeftAloneOutsidePlayAndReplaceOtherValuesInPlay) {
    Begin();
    auto* enemy = play.scenes.FindObjectOfType<ecs::views::EnemyView>();
    enemy->SetAttackAnimation();
    play.Frame();
    EXPECT_EQ(enemy->GetAnimator()->GetInteger("Stage"), enemy->Idle);
    enemy->Entity.Get<IsMovingComponent>();
    play.Frame();
    EXPECT_EQ(enemy->GetAnimator()->GetInteger("Stage"), enemy->Walk);
    EXPECT_EQ(enemy->GetAnimator()->GetFloat("WalkMultiplier"), 1.2f);
    EcsExtensions::SetStage(play.World(), EGameStage::Lose);
    play.Frame();
    player->SetDeathAnimation();
    play.Frames(2);
    EXPECT_EQ(player->GetAnimator()->GetInteger("Stage"), player->Death);
}

TEST_F(Systems, TheRopeFreezesDuringPauseAndFollowsInTheOtherStages) {
    Begin();
    auto* line = ball->GetLineRenderer();
    const int last = line->PositionCount() - 1;
    EcsExtensions::SetStage(play.World(), EGameStage::Pause);
    play.Frame();  // this pass still draws
    player->GetTransform().SetPosition(player->GetTransform().Position() + Vector3(0.5f, 0, 0));
    Vector3 drawn = line->GetPosition(last);
    play.Frame();
    EXPECT_EQ(line->GetPosition(last), drawn);
    EcsExtensions::SetStage(play.World(), EGameStage::Lose);
    play.Frame();  // still paused in this pass
    play.Frame();
    // Within float rounding: the player's body, held still by the pause, is handed back to the
    // simulation, whose copy of its place is a float round trip away from the transform's.
    EXPECT_LT(Vector3::Distance(line->GetPosition(last), player->GetShackle()->Position()), 1e-5f);
}

}  // namespace
}  // namespace game::testing
