// Headless play of a game scene driven by pointer input, through the real composition: the
// touch pad's event system, the pipeline, physics and the views.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "game/ecs/systems/LevelStartSystem.h"
#include "game/ecs/systems/PlayerMovementSystem.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "tests/support/PlayFixture.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using namespace ecs::core;
using ecs::systems::SignalJoystickUpdate;
using ecs::views::BallView;
using ecs::views::PlayerView;

// Degrees per radian, for turning an atan2 result into the degrees the Euler angles below use:
// atan2(1, 0) is about 1.571 and becomes 90.
constexpr float RAD = 180.0f / engine::core::Mathf::PI;

// The ground yaw of a direction in degrees, 0..360: 0 is +z, 90 is +x.
float Yaw(Vector3 d) {
    // With x as the first argument the angle runs from +z toward +x, and height is ignored. (1, 0,
    // 0) gives 90, while (-1, 0, 0) gives -90, which the next line turns into 270.
    float yaw = std::atan2(d.x, d.z) * RAD;
    return yaw < 0 ? yaw + 360.0f : yaw;
}

// Runs each of its tests once per level given at the suite's instantiation. SetUp and Restart
// bring a level to its first played pass; a test then feeds pointer events through Frame and
// checks the views, the world's entities and the recorded joystick signals.
class Play : public ::testing::TestWithParam<PlayLevel> {
protected:
    void SetUp() override {
        // The skip returns from here, so play stays null and the test body does not run. TearDown
        // still does, so it must not touch play.
        if (!LevelExists(GetParam()))
            GTEST_SKIP() << GetParam().Scene << " is not in " << GetParam().Root << " yet";
        Restart();
    }
    // A fresh level, played up to its first played pass.
    void Restart() {
        // The old subscription ends before its world is destroyed and before the new one is
        // subscribed, so signals receives from one world at a time.
        joystick.Dispose();
        signals.clear();
        // Assigning the new world alone would build it while the old one still existed. Destroying
        // the old one first lets the uid counter restart with no world alive, and the numbering
        // test relies on the ball getting 0.
        play.reset();
        utils::UidGenerator::Clear();
        play = std::make_unique<PlayWorld>(GetParam());
        play->Start();
        // Subscribed before the first frame, so anything that frame sends is recorded too. Tests
        // that count signals clear the list first.
        joystick = play->session->GetSignalBus().Subscribe<SignalJoystickUpdate>(
            [this](const SignalJoystickUpdate& s) { signals.push_back(s); });
        play->Frame();  // spawns, starts the level; the stage is Play from here on
        // A failed ASSERT returns from Restart only. gtest skips the body when this happens in
        // SetUp, but a test that calls Restart itself has to check HasFatalFailure before it uses
        // player or ball.
        ASSERT_EQ(play->Stage(), EGameStage::Play);
        player = play->ViewOf<PlayerView, PlayerComponent>();
        ball = play->ViewOf<BallView, BallComponent>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(ball, nullptr);
    }
    // The subscriber captures this and writes to signals, so it is cut off while the fixture's
    // members still exist.
    void TearDown() override { joystick.Dispose(); }

    Vector3 PlayerAt() const { return player->GetTransform().Position(); }
    Vector3 BallAt() const { return ball->GetTransform().Position(); }
    Vector2 Centre() const { return PlayWorld::SCREEN * 0.5f; }
    // An entity holding two of these components would count twice, which does not matter to the
    // callers: they check for 0, and that means no entity holds any of the three.
    std::size_t PointerEntities() const {
        auto& w = play->World();
        return std::size_t(w.GetFilter<engine::ecs::Inc<PointerDownComponent>>().Count() +
                           w.GetFilter<engine::ecs::Inc<PointerDragComponent>>().Count() +
                           w.GetFilter<engine::ecs::Inc<PointerUpComponent>>().Count());
    }
    // Presses at the centre, drags by `offset` pixels, holds for `frames` frames.
    void Walk(Vector2 offset, int frames) {
        // Takes 3 + frames passes in all, so Walk({0, 120}, 20) plays 23. No Up is sent: the
        // finger is still held on return, and a test that wants the leap must release it itself.
        play->Frame({PlayWorld::Down(Centre())});
        play->Frame({PlayWorld::Drag(Centre() + offset * 0.5f)});
        play->Frame({PlayWorld::Drag(Centre() + offset)});
        play->Frames(frames);
    }

    // Owns the world that player and ball point into. Both pointers go stale when Restart replaces
    // it, so a test must not keep copies of them across a restart.
    std::unique_ptr<PlayWorld> play;
    PlayerView* player = nullptr;
    BallView* ball = nullptr;
    std::vector<SignalJoystickUpdate> signals;
    engine::rx::Disposable joystick;
};

struct WalkCase {
    const char* name;
    Vector2 offset;  // pixels
    float yaw;       // degrees, world space
};

TEST_P(Play, ADragWalksThePlayerAlongTheCameraTurnedDirection) {
    // Both cases expect the same turn of 51 degrees: an upward drag would be yaw 0 without it and
    // gives 51, a drag to the right would be 90 and gives 141.
    const WalkCase cases[] = {{"up", {0, 120}, 51.0f}, {"right", {120, 0}, 141.0f}};
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own level, because the velocity and the held finger of the previous
        // case would otherwise carry over into this one.
        Restart();
        if (HasFatalFailure())
            return;
        // Each walking pass adds a velocity change along the turned drag, in world space.
        Vector3 before, change;
        // Runs on both frames below, so the Drag frame overwrites what the Down frame stored. The
        // difference taken afterwards then covers the walking pass alone.
        play->beforePass = [&] { before = player->GetRigidbody()->Velocity(); };
        play->Frame({PlayWorld::Down(Centre())});
        play->Frame({PlayWorld::Drag(Centre() + c.offset)});
        change = player->GetRigidbody()->Velocity() - before;
        // The hook refers to a local of this loop round, so it has to be gone before that local
        // is.
        play->beforePass = nullptr;
        ASSERT_GT(change.Magnitude(), 0.0f);
        EXPECT_NEAR(change.y, 0.0f, 1e-5f);
        // A plain difference is enough because 51 and 141 lie far from the 0/360 seam. An expected
        // yaw close to 0 would have to be compared through std::remainder, as the rope test does.
        EXPECT_NEAR(Yaw(change), c.yaw, 0.5f);
        // Holding the finger still keeps adding the same change, and the player walks that way.
        Vector3 start = PlayerAt();
        play->Frames(8);
        Vector3 moved = PlayerAt() - start;
        // Height is left out of the distance, so a player that merely drops or settles does not
        // pass for one that walks.
        EXPECT_GT(Vector3(moved.x, 0, moved.z).Magnitude(), 0.05f);
        EXPECT_NEAR(Yaw(moved), c.yaw, 10.0f);
        // The model faces the way it walks, and the walk animation plays.
        EXPECT_NEAR(player->GetRoot()->LocalEulerAngles().y, c.yaw, 0.05f);
        auto moving =
            play->World().GetFilter<engine::ecs::Inc<PlayerComponent, IsMovingComponent>>();
        EXPECT_EQ(moving.Count(), 1);
        EXPECT_EQ(player->GetAnimator()->GetInteger("Stage"), player->Walk);
    }
}

TEST_P(Play, AReleaseLeapsTowardTheBallAndThePushLaunchesItAlongTheRecordedDirection) {
    Walk({0, 120}, 20);
    play->Frame({PlayWorld::Up(Centre() + Vector2(0, 120))});
    // Copied right after the release pass, so that the later checks compare against the direction
    // recorded at the leap, whatever the following frames do to the component.
    Vector3 direction =
        play->World().GetFilter<engine::ecs::Inc<BallComponent>>().Get<BallComponent>(0).Direction;
    ASSERT_GT(direction.Magnitude(), 0.5f);
    EXPECT_EQ(direction.y, 0.0f);
    // The model looks along the leap, the jump animation plays and the push is armed.
    Vector3 facing = player->GetRoot()->Rotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(Yaw(facing), Yaw(direction), 0.5f);
    EXPECT_EQ(player->GetAnimator()->GetInteger("Stage"), player->JumpToBall);
    EXPECT_TRUE(player->GetPushTrigger()->Enabled());

    Vector3 from = PlayerAt();
    float launchedSpeed = 0;
    // The trigger turning itself off is the sign that the push touched. The limit of 60 frames
    // makes a leap that misses end in the assertion below and not in an endless loop.
    for (int i = 0; i < 60 && player->GetPushTrigger()->Enabled(); ++i)
        play->Frame();
    ASSERT_FALSE(player->GetPushTrigger()->Enabled()) << "the push trigger never touched";
    // No frame runs from here to the end of the test, so the speed, the leap and the ground
    // direction all describe the frame in which the push was seen.
    launchedSpeed = ball->GetRigidbody()->Velocity().Magnitude();
    Vector3 leap = PlayerAt() - from;
    EXPECT_GT(Vector3::Dot(leap, direction), 0.0f) << "the player leapt toward the ball";
    Vector3 v = ball->GetRigidbody()->Velocity();
    Vector3 ground(v.x, 0, v.z);
    EXPECT_GT(launchedSpeed, 1.0f);
    // With both vectors normalized the dot product is the cosine of the angle between them, so
    // more than 0.9 means within about 26 degrees. The ball's height is dropped because the
    // recorded direction is flat.
    EXPECT_GT(Vector3::Dot(ground.Normalized(), direction.Normalized()), 0.9f);
}

TEST_P(Play, APressAndAReleaseInOnePassGiveOnePushAndTheIdleSignal) {
    signals.clear();
    // Both events reach the same pass. The release has to win: no walking component, the push
    // armed, and a single signal that is already unpressed.
    play->Frame({PlayWorld::Down(Centre()), PlayWorld::Up(Centre())});
    auto moving = play->World().GetFilter<engine::ecs::Inc<PlayerComponent, IsMovingComponent>>();
    EXPECT_EQ(moving.Count(), 0);
    EXPECT_TRUE(player->GetPushTrigger()->Enabled());
    EXPECT_EQ(player->GetAnimator()->GetInteger("Stage"), player->JumpToBall);
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_FALSE(signals[0].IsPressed);
    EXPECT_EQ(signals[0].ButtonPosition, Vector2(0, 0));
    // The push happened once: the next passes stay idle and do not leap again.
    auto movement = play->session->GetGameContext()
                        .GetContainer()
                        .Resolve<ecs::systems::PlayerMovementSystem>();
    EXPECT_TRUE(movement->Released());
    // Put back to Idle by hand so that a second leap would show. Without this the value from the
    // first leap would still be there and the check below could not tell the two apart.
    player->GetAnimator()->SetInteger("Stage", player->Idle);
    play->Frame();
    EXPECT_NE(player->GetAnimator()->GetInteger("Stage"), player->JumpToBall);
}

TEST_P(Play, NoPointerEntitySurvivesThePassThatReadIt) {
    // Taken with the level already running. Matching it at the end shows that the pointer entities
    // themselves are gone, and not merely their components.
    const std::int32_t baseline = play->World().EntityCount();
    play->Frame({PlayWorld::Down(Centre())});
    EXPECT_EQ(PointerEntities(), 0u);
    // Two drags in one frame check that the clean-up copes with more than one event of the same
    // kind in a pass.
    play->Frame(
        {PlayWorld::Drag(Centre() + Vector2(30, 0)), PlayWorld::Drag(Centre() + Vector2(60, 0))});
    EXPECT_EQ(PointerEntities(), 0u);
    play->Frame({PlayWorld::Up(Centre() + Vector2(60, 0))});
    EXPECT_EQ(PointerEntities(), 0u);
    EXPECT_EQ(play->World().EntityCount(), baseline);
}

TEST_P(Play, TheJoystickSignalFiresEveryPlayedFrameWithTheKnobAndTheOrigin) {
    signals.clear();
    play->Frames(3);
    ASSERT_EQ(signals.size(), 3u);
    for (const auto& s : signals)
        EXPECT_FALSE(s.IsPressed);
    signals.clear();
    Walk({0, 200}, 2);  // 5 frames, pressed from the first
    ASSERT_EQ(signals.size(), 5u);
    const float limit = player->GetMovementLimit();
    for (const auto& s : signals) {
        EXPECT_TRUE(s.IsPressed);
        EXPECT_EQ(s.OriginPosition, Centre());
    }
    // Fully dragged: the knob sits the clamped offset times the screen width above the origin.
    const SignalJoystickUpdate& last = signals.back();
    EXPECT_NEAR(last.ButtonPosition.x, Centre().x, 0.01f);
    // The limit is a fraction of the screen width, even for a vertical drag: 0.1 on a screen 1000
    // pixels wide would put the knob 100 pixels up. The check needs the 200 pixel drag to reach
    // beyond that limit.
    EXPECT_NEAR(last.ButtonPosition.y - Centre().y, limit * PlayWorld::SCREEN.x, 0.05f);
}

TEST_P(Play, TheRopeLineFollowsTheJointsAndEndsAtTheShackle) {
    Walk({120, 60}, 15);
    const auto& joints = ball->GetRopeJoints();
    auto* line = ball->GetLineRenderer();
    ASSERT_TRUE(line->Enabled());
    ASSERT_EQ(line->PositionCount(), int(joints.size()) + 1);
    // The comparison is exact, so the line has to be written after the joints last moved in the
    // frame. With 10 joints, points 0 to 9 are the joints and point 10 is the shackle.
    for (std::size_t i = 0; i < joints.size(); ++i)
        EXPECT_EQ(line->GetPosition(int(i)), joints[i]->Position()) << "point " << i;
    EXPECT_EQ(line->GetPosition(int(joints.size())), player->GetShackle()->Position());
    // The arrow's yaw points from the player to the ball (angle from +x toward +z, negated).
    Vector3 d = BallAt() - PlayerAt();
    float expected = -std::atan2(d.z, d.x) * RAD;
    float yaw = ball->GetArrow()->LocalEulerAngles().y;
    // Euler angles that differ by full turns are the same yaw. A ball straight along +z gives an
    // expected -90; a stored 270 differs by 360, which the remainder reduces to 0.
    EXPECT_NEAR(std::remainder(yaw - expected, 360.0f), 0.0f, 0.05f);
}

TEST_P(Play, EntitiesAreNumberedBallPlayerThenSceneViewsAndTheCameraLast) {
    auto& w = play->World();
    auto uidOf = [&](auto filter) { return filter.template Get<UIdComponent>(0).Value; };
    EXPECT_EQ(uidOf(w.GetFilter<engine::ecs::Inc<BallComponent, UIdComponent>>()), utils::Uid(0));
    EXPECT_EQ(uidOf(w.GetFilter<engine::ecs::Inc<PlayerComponent, UIdComponent>>()), utils::Uid(1));
    // Then enemies, aid kits, blocks and triggers consecutively, each kind in scene order.
    std::int32_t next = 2;
    // Carries next from one kind to the following one, so the order of the calls below is itself
    // checked: two enemies take 2 and 3, and the first aid kit must then be 4.
    auto expectRun = [&](auto filter, const char* kind) {
        for (std::int32_t i = 0; i < filter.Count(); ++i)
            EXPECT_EQ(filter.template Get<UIdComponent>(i).Value, utils::Uid(next++)) << kind;
    };
    expectRun(w.GetFilter<engine::ecs::Inc<EnemyComponent, UIdComponent>>(), "enemy");
    expectRun(w.GetFilter<engine::ecs::Inc<AidKitComponent, UIdComponent>>(), "aid kit");
    expectRun(w.GetFilter<engine::ecs::Inc<DestructibleBlockComponent, UIdComponent>>(), "block");
    expectRun(w.GetFilter<engine::ecs::Inc<DistanceTriggerComponent, UIdComponent>>(), "trigger");
    expectRun(w.GetFilter<engine::ecs::Inc<CameraComponent, UIdComponent>>(), "camera");
    auto uids = w.GetFilter<engine::ecs::Inc<UIdComponent>>();
    // Numbering starts at 0, so next is now one past the last uid and equals the number of
    // entities seen. A larger count would mean an entity of some other kind also carries a uid.
    EXPECT_EQ(uids.Count(), next);
}

// The scene name becomes the suffix of the test name, so the levels need distinct names made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, Play, ::testing::Values(TestLevel(), RealLevel()),
                         [](const auto& info) { return info.param.Scene; });

// Ball hits, on the small test level (its thresholds: enemies 6 m/s, blocks 8 m/s).
class BallHits : public ::testing::Test {
protected:
    void SetUp() override {
        utils::UidGenerator::Clear();
        play.Start();
        play.Frame();
        ball = play.ViewOf<BallView, BallComponent>();
        levelStart =
            play.session->GetGameContext().GetContainer().Resolve<ecs::systems::LevelStartSystem>();
        // Disabled enemies are passed over, since the tests need one that can still be killed. If
        // several qualify, the last one found is used.
        for (auto* e : play.scenes.FindObjectsOfType<ecs::views::EnemyView>(true))
            if (!e->IsDisabled())
                enemy = e;
        block = play.scenes.FindObjectOfType<ecs::views::DestructibleBlockView>(true);
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(block, nullptr);
    }
    // Calls the collision handler directly, with no frame in between, so physics cannot alter the
    // speed and a test can hit a threshold exactly.
    void Hit(engine::scene::GameObject& other, float speed) {
        ball->GetRigidbody()->SetVelocity({0, 0, speed});
        levelStart->HandleBallCollision({other.SelfRef(), other.Tag(), {0, 0, -speed}});
    }

    PlayWorld play;
    BallView* ball = nullptr;
    std::shared_ptr<ecs::systems::LevelStartSystem> levelStart;
    ecs::views::EnemyView* enemy = nullptr;
    ecs::views::DestructibleBlockView* block = nullptr;
};

TEST_F(BallHits, TheThresholdsWereReadAtLevelStart) {
    EXPECT_EQ(levelStart->MAGNITUDE_TOLERANCE_ENEMIES_VALUE, 6.0f);
    EXPECT_EQ(levelStart->MAGNITUDE_TOLERANCE_DESTRUCTIBLE_VALUE, 8.0f);
}

TEST_F(BallHits, ABallAtExactlyTheThresholdKillsAnEnemyAndJustBelowItDoesNot) {
    // nextafter gives the largest float below 6, about 5.9999995. Together with the hit at 6.0 it
    // pins the comparison as "at least", not "more than".
    Hit(enemy->GetGameObject(), std::nextafter(6.0f, 0.0f));
    EXPECT_FALSE(enemy->IsKilled());
    EXPECT_FALSE(enemy->Entity.Has<EcsDisableComponent>());
    Hit(enemy->GetGameObject(), 6.0f);
    EXPECT_TRUE(enemy->IsKilled());
    EXPECT_TRUE(enemy->GetDeathParticle()->ActiveSelf());
    EXPECT_FALSE(enemy->GetRoot()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(enemy->Entity.Has<EcsDisableComponent>());
    // The kill marks the entity for a delayed clean-up and does not remove it at once, which is
    // why its components can still be read here.
    EXPECT_EQ(enemy->Entity.Get<IsDelayCleanUpComponent>().Delay, 5.0f);
    EXPECT_EQ(play.session->TraceMembers()["enemies"], 1);
}

TEST_F(BallHits, ABallAtExactlyTheThresholdBreaksABlockAndJustBelowItDoesNot) {
    Hit(block->GetGameObject(), std::nextafter(8.0f, 0.0f));
    EXPECT_TRUE(block->GetMesh()->ActiveSelf());
    EXPECT_FALSE(block->Entity.Has<IsDelayCleanUpComponent>());
    Hit(block->GetGameObject(), 8.0f);
    EXPECT_FALSE(block->GetMesh()->ActiveSelf());
    EXPECT_TRUE(block->GetParticle()->ActiveSelf());
    EXPECT_EQ(block->Entity.Get<IsDelayCleanUpComponent>().Delay, 3.0f);
}

TEST_F(BallHits, AnObjectTaggedEnemyWithoutAnEnemyViewIsAnErrorNamingIt) {
    auto& impostor = play.scenes.GetActiveScene()->CreateGameObject("Impostor");
    impostor.SetTag("Enemy");
    try {
        // 20 is far above the enemy threshold of 6, so the hit cannot be dismissed as too slow
        // before the missing view is noticed.
        Hit(impostor, 20.0f);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Impostor"), std::string::npos) << e.what();
    }
}

TEST_F(BallHits, AFastBallThrownAtAnEnemyKillsItThroughThePhysicsCollision) {
    // Put the enemy in the ball's reach, throw the ball at it as a launch would, and let
    // physics report the hit. The speed read at the report is the ball's after the contact,
    // so the throw is well above the threshold.
    enemy->GetTransform().SetPosition(ball->GetTransform().Position() + Vector3(1.5f, -0.5f, 0));
    // Aims 0.9 above the enemy's origin. With the offset set above, the aim is (1.5, 0.4, 0),
    // which is scaled to a speed of 20.
    Vector3 to =
        enemy->GetTransform().Position() + Vector3(0, 0.9f, 0) - ball->GetTransform().Position();
    ball->GetRigidbody()->SetVelocity(to.Normalized() * 20.0f);
    for (int i = 0; i < 30 && !enemy->IsKilled(); ++i)
        play.Frame();
    EXPECT_TRUE(enemy->IsKilled());
}

}  // namespace
}  // namespace game::testing
