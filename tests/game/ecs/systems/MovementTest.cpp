// The movement system's offset shaping and its touch states, on the small test level.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/systems/PlayerMovementSystem.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/PlayerView.h"
#include "tests/support/PlayFixture.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using namespace ecs::core;
using ecs::systems::PlayerMovementSystem;
using ecs::systems::SignalJoystickUpdate;

struct ShapeCase {
    Vector2 offset;
    Vector2 shaped;
};

TEST(ShapeMovement, ClampsEachAxisThenShrinksDiagonalsXFirst) {
    const ShapeCase cases[] = {
        // Clamped to (0.045, 0.045); y shrinks less because its normalisation uses the new x.
        {{0.1f, 0.1f}, {0.031820f, 0.036742f}},
        // Clamped on x only, before shaping.
        {{0.1f, 0.01f}, {0.043928f, 0.002220f}},
        {{-0.02f, 0.03f}, {-0.011094f, 0.028138f}},
        // Straight drags are not reduced, only clamped.
        {{0.1f, 0.0f}, {0.045f, 0.0f}},
        {{0.0f, -0.2f}, {0.0f, -0.045f}},
        {{0.0f, 0.01f}, {0.0f, 0.01f}},
        // No offset, no movement.
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const ShapeCase& c : cases) {
        Vector2 got = PlayerMovementSystem::ShapeMovement(c.offset, 0.045f);
        EXPECT_NEAR(got.x, c.shaped.x, 2e-6f) << c.offset.x << ", " << c.offset.y;
        EXPECT_NEAR(got.y, c.shaped.y, 2e-6f) << c.offset.x << ", " << c.offset.y;
    }
}

class Movement : public ::testing::Test {
protected:
    void SetUp() override {
        utils::UidGenerator::Clear();
        play.Start();
        sub = play.session->GetSignalBus().Subscribe<SignalJoystickUpdate>(
            [this](const SignalJoystickUpdate& s) { signals.push_back(s); });
        play.Frame();
        player = play.ViewOf<ecs::views::PlayerView, PlayerComponent>();
        ball = play.ViewOf<ecs::views::BallView, BallComponent>();
        movement = play.session->GetGameContext().GetContainer().Resolve<PlayerMovementSystem>();
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override { sub.Dispose(); }
    Vector2 Centre() const { return PlayWorld::SCREEN * 0.5f; }
    void SetStage(EGameStage stage) {
        EcsExtensions::SetStage(play.World(), stage);
        play.Frame();  // applied at the end of this pass
    }

    PlayWorld play;
    ecs::views::PlayerView* player = nullptr;
    ecs::views::BallView* ball = nullptr;
    std::shared_ptr<PlayerMovementSystem> movement;
    std::vector<SignalJoystickUpdate> signals;
    engine::rx::Disposable sub;
};

TEST_F(Movement, TheFirstPlayedFrameIsIdleWithTheIdleSignalAndNoPush) {
    // The first pass started the level (stage Start for all of it): no signal yet.
    EXPECT_TRUE(signals.empty());
    play.Frame();
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_FALSE(signals[0].IsPressed);
    EXPECT_TRUE(movement->Released());
    EXPECT_FALSE(player->GetPushTrigger()->Enabled());
    EXPECT_EQ(
        play.World().GetFilter<engine::ecs::Inc<BallComponent>>().Get<BallComponent>(0).Direction,
        Vector3::Zero());
}

TEST_F(Movement, HoldingTheFingerStillKeepsAddingTheSameVelocityChange) {
    play.Frame({PlayWorld::Down(Centre())});
    play.Frame({PlayWorld::Drag(Centre() + Vector2(40, 40))});
    Vector3 first = movement->LastVelocityChange();
    ASSERT_GT(first.Magnitude(), 0.0f);
    play.Frames(3);
    EXPECT_EQ(movement->LastVelocityChange(), first);
    EXPECT_TRUE(movement->Pressed());
}

TEST_F(Movement, OutsidePlayNothingIsReadOrSignalledAndALostReleaseKeepsTheWalk) {
    play.Frame({PlayWorld::Down(Centre())});
    play.Frame({PlayWorld::Drag(Centre() + Vector2(0, 60))});
    SetStage(EGameStage::Pause);
    signals.clear();
    // Released while paused: the release is removed by the pass unseen.
    play.Frame({PlayWorld::Up(Centre() + Vector2(0, 60))});
    play.Frame();
    EXPECT_TRUE(signals.empty());
    EXPECT_TRUE(movement->Pressed());
    SetStage(EGameStage::Play);
    play.Frame();
    // Still touching: walking on with the last offset.
    ASSERT_FALSE(signals.empty());
    EXPECT_TRUE(signals.back().IsPressed);
    EXPECT_GT(movement->LastVelocityChange().Magnitude(), 0.0f);
}

// What the player sees: dragging the finger one way walks the character the same way across
// the screen, whatever way the camera looks at the ground.
TEST_F(Movement, TheWalkGoesTheWayTheFingerIsDraggedOnTheScreen) {
    auto* cameraView = play.ViewOf<ecs::views::CameraView, CameraComponent>();
    ASSERT_NE(cameraView, nullptr);
    const engine::render::Camera* camera = cameraView->GetCamera();
    ASSERT_NE(camera, nullptr);
    const Vector2 drags[] = {{60, 0}, {-60, 0}, {0, 60}, {0, -60}, {40, 40}, {-40, 30}};
    for (Vector2 drag : drags) {
        play.Frame({PlayWorld::Down(Centre())});
        play.Frame({PlayWorld::Drag(Centre() + drag)});
        const Vector3 change = movement->LastVelocityChange();
        ASSERT_GT(change.Magnitude(), 0.0f) << drag.x << ", " << drag.y;
        EXPECT_NEAR(change.y, 0.0f, 1e-6f) << "the walk stays on the ground";
        const Vector3 at = player->GetTransform().Position();
        const Vector3 from = camera->WorldToScreenPoint(at);
        const Vector3 to = camera->WorldToScreenPoint(at + change.Normalized());
        const Vector2 onScreen = Vector2(to.x - from.x, to.y - from.y).Normalized();
        const float cosine = Vector2::Dot(onScreen, drag.Normalized());
        // Perspective and the diagonal shaping bend it a little, never by 30 degrees.
        EXPECT_GT(cosine, std::cos(30.0f * 3.14159265f / 180.0f))
            << "dragged " << drag.x << ", " << drag.y << ", walked on screen " << onScreen.x << ", "
            << onScreen.y;
        play.Frame({PlayWorld::Up(Centre() + drag)});
        play.Frames(2);
    }
}

TEST_F(Movement, APressCancelsAnArmedPushThatHasNotTouchedAnything) {
    play.Frame({PlayWorld::Down(Centre()), PlayWorld::Up(Centre())});
    ASSERT_TRUE(player->GetPushTrigger()->Enabled());
    play.Frame({PlayWorld::Down(Centre())});
    EXPECT_FALSE(player->GetPushTrigger()->Enabled());
}

TEST_F(Movement, ABallRightAboveThePlayerGivesALeapWithoutVelocity) {
    // Right before the pass that handles the release, the ball is put straight above.
    Vector3 before;
    play.beforePass = [&] {
        Vector3 p = player->GetTransform().Position();
        ball->GetTransform().SetPosition({p.x, p.y + 3.0f, p.z});
        before = player->GetRigidbody()->Velocity();
    };
    play.Frame({PlayWorld::Down(Centre()), PlayWorld::Up(Centre())});
    play.beforePass = nullptr;
    auto balls = play.World().GetFilter<engine::ecs::Inc<BallComponent>>();
    EXPECT_EQ(balls.Get<BallComponent>(0).Direction, Vector3::Zero());
    EXPECT_EQ(player->GetRigidbody()->Velocity(), before);
    EXPECT_TRUE(player->GetPushTrigger()->Enabled());
}

}  // namespace
}  // namespace game::testing
