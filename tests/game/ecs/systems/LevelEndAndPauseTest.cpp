// The end-of-level sequences, the stage requests around them, the pausable views and the
// pause service, on the playground with the rules' pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/ecs/systems/IPause.h"
#include "game/ecs/systems/PlayerTakeHitSystem.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/services/pause/PauseService.h"
#include "tests/game/ecs/systems/PlaygroundFixture.h"

namespace game::ecs::systems {
namespace {

using namespace game::ecs::core;
using engine::core::Vector3;
using engine::physics::components::Rigidbody;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LevelEnd : public ::testing::Test {
protected:
    LevelEnd() { arena.RulesPass(); }
    void Request(EGameStage stage) { EcsExtensions::SetStage(*arena.world, stage); }

    rules2::test::Playground arena;
};

TEST_F(LevelEnd, CompletionIdlesThePlayerHoldsItsHeightAndOpensTheWindowASecondLater) {
    // A dynamic player in the air: only the hold keeps it up.
    Rigidbody& body = *arena.playerView->GetRigidbody();
    body.SetIsKinematic(false);
    arena.playerView->GetTransform().SetPosition({0, 3, 0});
    arena.playerView->SetWalkAnimation();
    Request(EGameStage::Complete);
    arena.Frame();
    EXPECT_EQ(arena.Stage(), EGameStage::Complete);
    EXPECT_EQ(arena.playerView->GetAnimator()->GetInteger("Stage"), 0 /* Idle */);
    arena.Seconds(0.9f);
    EXPECT_NEAR(arena.playerView->GetTransform().Position().y, 3.0f, 0.05f);
    EXPECT_THAT(arena.windows, IsEmpty());
    arena.Seconds(0.12f);
    EXPECT_THAT(arena.windows, ElementsAre("LevelComplete"));
    // Once the hold is over the body falls again.
    arena.Seconds(0.5f);
    EXPECT_LT(arena.playerView->GetTransform().Position().y, 2.5f);
    EXPECT_THAT(arena.windows, ElementsAre("LevelComplete"));
}

TEST_F(LevelEnd, FailureStagesTheDeathSceneAndOpensGameOverAfterOneAndAHalfSeconds) {
    views::PlayerView& player = *arena.playerView;
    views::BallView& ball = *arena.ballView;
    player.GetRigidbody()->SetIsKinematic(false);
    ball.GetRigidbody()->SetIsKinematic(false);
    player.GetTransform().SetPosition({0, 0, 0});
    ball.GetTransform().SetPosition({-2, 0.6f, 1});
    player.GetRenderer()->SetMaterial(player.GetDamagedMaterial());
    engine::scene::Transform& camera =
        arena.camera.Get<LinkComponent>().Get<views::CameraView>()->GetTransform();
    ASSERT_NE(camera.Parent(), nullptr);
    const auto cameraRotation = camera.Rotation();
    const Vector3 ballScale = ball.GetTransform().LocalScale();

    Request(EGameStage::Lose);
    arena.Seconds(1.4f);
    EXPECT_EQ(arena.Stage(), EGameStage::Lose);
    EXPECT_THAT(arena.windows, IsEmpty());
    const Vector3 p = player.GetTransform().Position();
    const Vector3 offset = p - ball.GetTransform().Position();
    const float seenFrom = Vector3::Dot(p - camera.Position(), camera.Forward());
    arena.Seconds(0.12f);
    ASSERT_THAT(arena.windows, ElementsAre("GameOver"));

    const Vector3 deathScene{60, 0, 60};
    EXPECT_LT(Vector3::Distance(player.GetTransform().Position(), deathScene), 1e-3f);
    // The ball keeps (within a frame of motion) its offset from the player.
    EXPECT_LT(Vector3::Distance(ball.GetTransform().Position(), deathScene - offset), 0.1f);
    for (Rigidbody* b : {player.GetRigidbody(), ball.GetRigidbody()}) {
        EXPECT_TRUE(b->IsKinematic());
        EXPECT_FALSE(b->UseGravity());
    }
    for (const auto& joint : ball.GetRopeJoints()) {
        auto* b = joint->GetComponent<Rigidbody>();
        EXPECT_TRUE(b->IsKinematic()) << joint->GetGameObject().Name();
        EXPECT_FALSE(b->UseGravity()) << joint->GetGameObject().Name();
    }
    auto arrows =
        ball.GetArrow()->GetGameObject().GetComponentsInChildren<engine::render::MeshRenderer>(
            true);
    ASSERT_EQ(arrows.size(), 2u);
    for (auto* r : arrows)
        EXPECT_FALSE(r->Enabled());
    EXPECT_NEAR(ball.GetTransform().LocalScale().x, ballScale.x * 1.3f, 1e-5f);
    EXPECT_NEAR(ball.GetTransform().LocalScale().z, ballScale.z * 1.3f, 1e-5f);
    EXPECT_EQ(player.GetRenderer()->Drawn(), player.GetOriginMaterial().get());

    EXPECT_EQ(camera.Parent(), nullptr);
    const Vector3 halfway =
        player.GetTransform().Position() -
        (player.GetTransform().Position() - ball.GetTransform().Position()) * 0.5f;
    // The camera frames the halfway point: on its view axis, as far in front of it as the
    // player was before (not on the point itself, where its near plane would cut it away).
    const Vector3 toHalfway = halfway - camera.Position();
    const float along = Vector3::Dot(toHalfway, camera.Forward());
    EXPECT_NEAR(along, seenFrom, 0.1f);
    EXPECT_GT(along, 1.0f);
    EXPECT_LT(Vector3::Distance(camera.Position() + camera.Forward() * along, halfway), 0.1f);
    const auto r = camera.Rotation();
    EXPECT_NEAR(r.x, cameraRotation.x, 1e-5f);
    EXPECT_NEAR(r.w, cameraRotation.w, 1e-5f);
    EXPECT_FLOAT_EQ(
        arena.camera.Get<LinkComponent>().Get<views::CameraView>()->GetCamera()->OrthographicSize(),
        10.0f);
}

struct SecondEndCase {
    const char* name;
    EGameStage first;
    EGameStage second;
    const char* window;
};

class LevelEndOnce : public LevelEnd, public ::testing::WithParamInterface<SecondEndCase> {};

// The first end holds: a later request neither starts a second sequence nor changes the
// stage, and the sequence that runs opens its window.
TEST_P(LevelEndOnce, OnlyTheFirstEndOfALevelStartsASequenceAndKeepsItsStage) {
    const SecondEndCase& c = GetParam();
    Request(c.first);
    arena.Frame();
    Request(c.second);
    arena.Frame();
    EXPECT_EQ(arena.Stage(), c.first);
    EXPECT_FALSE(arena.stage.Has<ChangeStageComponent>()) << "the refused request is dropped";
    arena.Seconds(3.0f);
    EXPECT_THAT(arena.windows, ElementsAre(c.window));
    EXPECT_EQ(arena.Stage(), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelEndOnce,
    ::testing::Values(
        SecondEndCase{"LoseAfterComplete", EGameStage::Complete, EGameStage::Lose, "LevelComplete"},
        SecondEndCase{"CompleteAfterLose", EGameStage::Lose, EGameStage::Complete, "GameOver"},
        SecondEndCase{"PauseDuringComplete", EGameStage::Complete, EGameStage::Pause,
                      "LevelComplete"},
        SecondEndCase{"PauseDuringLose", EGameStage::Lose, EGameStage::Pause, "GameOver"},
        SecondEndCase{"PlayAfterLose", EGameStage::Lose, EGameStage::Play, "GameOver"},
        SecondEndCase{"PlayAfterComplete", EGameStage::Complete, EGameStage::Play,
                      "LevelComplete"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, OtherStagesStartNoSequenceAndLeaveTheEndToCome) {
    Request(EGameStage::Pause);
    arena.Frame();
    Request(EGameStage::Play);
    arena.Frame();
    arena.Seconds(2.0f);
    EXPECT_THAT(arena.windows, IsEmpty());
    EXPECT_FALSE(arena.levelEnd->Disabled());
    Request(EGameStage::Lose);
    arena.Seconds(1.6f);
    EXPECT_THAT(arena.windows, ElementsAre("GameOver"));
}

TEST_F(LevelEnd, ALoseRequestWithoutACameraFailsThePassAndStartsNothing) {
    arena.camera.Del<CameraComponent>();
    Request(EGameStage::Lose);
    EXPECT_THROW(arena.pipeline->Tick(), std::logic_error);
    EXPECT_FALSE(arena.levelEnd->Disabled());
    EXPECT_EQ(arena.Stage(), EGameStage::Play);
    EXPECT_TRUE(arena.stage.Has<ChangeStageComponent>()) << "the request is kept for the next pass";
}

// Reaching the end and a lethal hit in the same pass: the hit system runs later and its
// request wins.
TEST(LevelEndInThePass, ALethalHitInTheFrameTheEndIsReachedLosesTheLevel) {
    rules2::test::Playground arena;
    auto hpDeclared = arena.bus->DeclareSignal<SignalHpUpdate>();
    arena.RulesPass(std::make_shared<PlayerTakeHitSystem>(arena.world, arena.bus));
    arena.ballView->GetTransform().SetPosition({30, 0, -30});
    auto& hit = arena.player.Get<EventAddPlayerHit>();
    hit.Damage = 1000;
    arena.Frame();
    EXPECT_EQ(arena.Stage(), EGameStage::Lose);
    arena.Seconds(2.0f);
    EXPECT_THAT(arena.windows, ElementsAre("GameOver"));
    hpDeclared.Dispose();
}

class CountingPauseView : public views::LinkableView, public IPause {
public:
    void Pause() override { ++paused; }
    void UnPause() override { ++unpaused; }
    int paused = 0;
    int unpaused = 0;
};

class Pausing : public LevelEnd {
protected:
    Pausing() {
        engine::scene::GameObject& object =
            arena.scenes.GetActiveScene()->CreateGameObject("Pausable");
        view = &object.AddComponent<CountingPauseView>();
        engine::ecs::Entity e = arena.world->NewEntity();
        e.Get<LinkComponent>().View = view->SelfLink();
        EcsExtensions::LinkView(e, view);
    }
    CountingPauseView* view = nullptr;
    services::pause::Impl::PauseService pause{arena.world};
};

TEST_F(Pausing, PauseRequestsReachThePausableViewsAndEveryOtherRequestUnpauses) {
    struct Step {
        EGameStage request;
        int paused;
        int unpaused;
        EGameStage stage;  // after the pass
    };
    // Once the level has ended the requests are refused and the views hear nothing.
    const std::vector<Step> steps{{EGameStage::Pause, 1, 0, EGameStage::Pause},
                                  {EGameStage::Play, 1, 1, EGameStage::Play},
                                  {EGameStage::Pause, 2, 1, EGameStage::Pause},
                                  {EGameStage::Complete, 2, 2, EGameStage::Complete},
                                  {EGameStage::Lose, 2, 2, EGameStage::Complete},
                                  {EGameStage::Pause, 2, 2, EGameStage::Complete},
                                  {EGameStage::Play, 2, 2, EGameStage::Complete}};
    for (const Step& step : steps) {
        Request(step.request);
        arena.Frame();
        EXPECT_EQ(view->paused, step.paused) << static_cast<int>(step.request);
        EXPECT_EQ(view->unpaused, step.unpaused) << static_cast<int>(step.request);
        EXPECT_EQ(arena.Stage(), step.stage) << static_cast<int>(step.request);
    }
    arena.Frames(3);  // no request, no call
    EXPECT_EQ(view->paused + view->unpaused, 4);
}

TEST_F(Pausing, ThePauseServiceStopsTheRulesUntilItUnpauses) {
    arena.Frames(2);  // the play-time clock has a frame time to go on with
    pause.PauseGame(true);
    EXPECT_EQ(arena.Stage(), EGameStage::Play) << "applied by the pass, not by the call";
    arena.Frame();
    ASSERT_EQ(arena.Stage(), EGameStage::Pause);
    EXPECT_EQ(view->paused, 1);

    // Kit, trigger and end point all in reach: nothing happens while paused.
    arena.Place<views::AidKitView>("Kit A", {28, 0, -31});
    arena.ballView->GetTransform().SetPosition({0, 0, 20});
    arena.playerView->GetTransform().SetPosition({28, 0, -30});
    arena.player.Get<ElapsedTimeComponent>().Value = 0.25f;
    arena.Seconds(1.0f);
    EXPECT_TRUE(arena.EntityOf<views::AidKitView>("Kit A").Has<PickupableComponent>());
    EXPECT_FALSE(arena.EntityOf<views::DistanceTriggerView>("Gate").Has<IsDelayCleanUpComponent>());
    EXPECT_EQ(arena.Stage(), EGameStage::Pause);
    EXPECT_FLOAT_EQ(arena.player.Get<ElapsedTimeComponent>().Value, 0.25f);

    pause.PauseGame(false);
    arena.Frame();
    EXPECT_EQ(view->unpaused, 1);
    EXPECT_EQ(arena.Stage(), EGameStage::Play);
    arena.Frame();  // the one played pass before the end point's Complete is applied
    EXPECT_TRUE(arena.EntityOf<views::DistanceTriggerView>("Gate").Has<IsDelayCleanUpComponent>());
    EXPECT_FALSE(arena.EntityOf<views::AidKitView>("Kit A").Has<PickupableComponent>());
    EXPECT_NEAR(arena.player.Get<ElapsedTimeComponent>().Value, 0.25f + 0.02f, 1e-4f);
    EXPECT_EQ(arena.Stage(), EGameStage::Complete);
}

TEST_F(Pausing, TheLaterOfTwoRequestsBetweenPassesWins) {
    pause.PauseGame(true);
    pause.PauseGame(false);
    arena.Frame();
    EXPECT_EQ(arena.Stage(), EGameStage::Play);
    EXPECT_EQ(view->paused, 0);
    EXPECT_EQ(view->unpaused, 1);
}

// The views' own pause: a ball flying through the air, a sliding player, the rope links and an
// enemy stand still for the whole pause, and go on with the velocities they had (the
// playground's enemies are pinned by their constraints, so only their place is checked here).
TEST_F(Pausing, PausedBodiesStandStillAndGoOnWithTheVelocitiesTheyHad) {
    views::BallView& ball = *arena.ballView;
    views::PlayerView& player = *arena.playerView;
    auto& enemy = arena.ViewOf<views::EnemyView>("Awake");
    ball.GetRigidbody()->SetIsKinematic(false);
    player.GetRigidbody()->SetIsKinematic(false);
    ball.GetTransform().SetPosition({-2, 4, 1});
    arena.Frame();
    const Vector3 ballVelocity{3, 1, -2};
    ball.GetRigidbody()->SetVelocity(ballVelocity);
    player.GetRigidbody()->SetVelocity({1.5f, 0, 0});
    pause.PauseGame(true);
    arena.Frame();  // the pass holds the bodies after this frame's step
    ASSERT_EQ(arena.Stage(), EGameStage::Pause);

    std::vector<engine::scene::Transform*> moving{&ball.GetTransform(), &player.GetTransform(),
                                                  &enemy.GetTransform()};
    for (const auto& link : ball.GetRopeJoints())
        moving.push_back(link.Get());
    std::vector<Vector3> at;
    for (auto* t : moving)
        at.push_back(t->Position());
    arena.Seconds(1.0f);
    for (std::size_t i = 0; i < moving.size(); ++i)
        EXPECT_LT(Vector3::Distance(moving[i]->Position(), at[i]), 1e-5f)
            << moving[i]->GetGameObject().Name();

    pause.PauseGame(false);
    arena.Frame();
    ASSERT_EQ(arena.Stage(), EGameStage::Play);
    // The velocities are those of the moment the pause came (one step of gravity on the ball
    // and of friction on the player had acted before it), and the bodies are dynamic again.
    EXPECT_NEAR(ball.GetRigidbody()->Velocity().x, ballVelocity.x, 1e-3f);
    EXPECT_NEAR(ball.GetRigidbody()->Velocity().z, ballVelocity.z, 1e-3f);
    EXPECT_NEAR(player.GetRigidbody()->Velocity().x, 1.5f, 0.1f);
    for (Rigidbody* b : {ball.GetRigidbody(), player.GetRigidbody(), enemy.GetRigidbody()})
        EXPECT_FALSE(b->IsKinematic());
    arena.Frames(5);
    EXPECT_GT(Vector3::Distance(ball.GetTransform().Position(), at[0]), 0.2f) << "it flies on";
}

TEST_F(Pausing, ASecondPauseRequestKeepsTheFirstVelocities) {
    views::BallView& ball = *arena.ballView;
    ball.GetRigidbody()->SetIsKinematic(false);
    ball.GetTransform().SetPosition({-2, 0.6f, 1});
    arena.Frame();
    ball.GetRigidbody()->SetVelocity({4, 0, 0});
    pause.PauseGame(true);
    arena.Frame();
    pause.PauseGame(true);
    arena.Frame();
    pause.PauseGame(false);
    arena.Frame();
    EXPECT_NEAR(ball.GetRigidbody()->Velocity().x, 4.0f, 0.1f);  // one step of friction
}

// A lethal hit, then the pause menu and its continue: the level stays lost, the dead player's
// bodies are not frozen under the end sequence, and game over still opens.
TEST(LevelEndInThePass, PauseAndContinueAfterALethalHitLeaveTheLevelLost) {
    rules2::test::Playground arena;
    auto hpDeclared = arena.bus->DeclareSignal<SignalHpUpdate>();
    arena.RulesPass(std::make_shared<PlayerTakeHitSystem>(arena.world, arena.bus));
    services::pause::Impl::PauseService pause{arena.world};
    arena.playerView->GetRigidbody()->SetIsKinematic(false);
    arena.player.Get<EventAddPlayerHit>().Damage = 1000;
    arena.Frame();
    ASSERT_EQ(arena.Stage(), EGameStage::Lose);
    pause.PauseGame(true);
    arena.Frame();
    EXPECT_EQ(arena.Stage(), EGameStage::Lose);
    EXPECT_FALSE(arena.playerView->GetRigidbody()->IsKinematic()) << "not held by a pause";
    pause.PauseGame(false);
    arena.Frame();
    EXPECT_EQ(arena.Stage(), EGameStage::Lose);
    // A kit in reach is not collected and the end point does not complete the level.
    arena.Place<views::AidKitView>("Kit A", arena.playerView->GetTransform().Position());
    arena.Seconds(2.0f);
    EXPECT_TRUE(arena.EntityOf<views::AidKitView>("Kit A").Has<PickupableComponent>());
    EXPECT_EQ(arena.Stage(), EGameStage::Lose);
    EXPECT_THAT(arena.windows, ElementsAre("GameOver"));
    EXPECT_LE(arena.Hp(), 0);
    hpDeclared.Dispose();
}

}  // namespace
}  // namespace game::ecs::systems
