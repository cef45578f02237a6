// The keyboard and the game pad in a composed level, fed as the window's events through Input as
// the executable feeds them: they walk, leap and launch as a finger does, and their menu buttons
// pause and continue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/input/DeviceControls.h"
#include "tests/support/PlayFixture.h"
#include "ui/framework/IWindow.h"
#include "ui/framework/IWindowsController.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::platform::window::Key;
using engine::platform::window::PadAxis;
using engine::platform::window::PadButton;
using engine::platform::window::PlatformEvent;
using engine::platform::window::PlatformEventKind;
using namespace ecs::core;
using ecs::systems::SignalJoystickUpdate;
using ecs::views::BallView;
using ecs::views::PlayerView;

// Sends one edge only: a key given a down event counts as held over the following frames until its
// up event is sent.
PlatformEvent KeyEvent(Key key, bool down) {
    PlatformEvent e;
    e.Kind = down ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
    e.KeyCode = key;
    return e;
}
PlatformEvent PadEvent(PadButton button, bool down) {
    PlatformEvent e;
    e.Kind = down ? PlatformEventKind::PadButtonDown : PlatformEventKind::PadButtonUp;
    e.Pad = button;
    return e;
}
PlatformEvent StickEvent(PadAxis axis, float value) {
    PlatformEvent e;
    e.Kind = PlatformEventKind::PadAxis;
    e.Axis = axis;
    e.AxisValue = value;
    return e;
}
PlatformEvent Finger(PlatformEventKind kind, Vector2 at) {
    PlatformEvent e;
    e.Kind = kind;
    // Down, move and up share one id, so they read as a single touch.
    e.FingerId = 1;
    e.Position = at;
    return e;
}

// What one device did: where the player got to by walking, where the knob was shown, and how
// fast the ball went after the release.
struct Outcome {
    Vector3 Walked;
    SignalJoystickUpdate Knob;
    float BallTopSpeed = 0;
    Vector3 BallDirection;
};

// One way of giving "walk along `dir` for a while, then let go": the window events of the
// press frame, of the release frame.
struct Device {
    const char* Name;
    // Both functions get the pad's origin and the walking limit in screen pixels. Only the finger
    // needs them; keys and sticks have no position and ignore both.
    std::function<std::vector<PlatformEvent>(Vector2 origin, Vector2 reach)> Press;
    std::function<std::vector<PlatformEvent>(Vector2 origin, Vector2 reach)> Release;
};

// Counts the press frame too: Run sends the press in one frame and then plays 39 more.
constexpr int WALK_FRAMES = 40;
constexpr int AFTER_FRAMES = 60;
// The ball in tow goes under 1 m/s on the test level; launched, near 6.
constexpr float LAUNCHED = 3.0f;

class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LevelExists(TestLevel()))
            GTEST_SKIP() << "the test level is missing";
    }
    // Runs after a skipped SetUp as well, when nothing has been subscribed and the handle is still
    // as constructed.
    void TearDown() override { joystick.Dispose(); }

    void Fresh() {
        // The old subscription goes first, while the session it was made on is still alive; the
        // assignment to play below destroys that session. The uid generator is cleared before the
        // new world is built, so that each run starts from the same state.
        joystick.Dispose();
        utils::UidGenerator::Clear();
        play = std::make_unique<PlayWorld>(TestLevel());
        play->Start();
        // Subscribed before the first frame, so signals sent while the level spawns are caught
        // too. Later signals overwrite lastKnob, which holds just the latest one.
        joystick = play->session->GetSignalBus().Subscribe<SignalJoystickUpdate>(
            [this](const SignalJoystickUpdate& s) { lastKnob = s; });
        play->DeviceFrame();  // spawns and starts the level
        ASSERT_EQ(play->Stage(), EGameStage::Play);
        // These point into the current world and go stale with it, so they are looked up again on
        // every Fresh.
        player = play->ViewOf<PlayerView, PlayerComponent>();
        ball = play->ViewOf<BallView, BallComponent>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(ball, nullptr);
    }

    Outcome Run(const Device& device) {
        Fresh();
        Outcome out;
        // A failed ASSERT in Fresh returns from Fresh alone. Without this check the run would go
        // on with null views.
        if (HasFatalFailure())
            return out;
        const Vector2 origin =
            Vector2::Scale(input::DeviceControls::ORIGIN_VIEWPORT, PlayWorld::SCREEN);
        // The limit is a fraction of the screen, applied to width and height alike, so in pixels
        // the reach differs between the axes.
        const float limit = player->GetMovementLimit();
        const Vector2 reach = Vector2::Scale({limit, limit}, PlayWorld::SCREEN);
        const Vector3 start = player->GetTransform().Position();
        play->DeviceFrame(device.Press(origin, reach));
        play->Frames(WALK_FRAMES - 1);
        // Position and knob are taken before the release frame: letting go sends a new joystick
        // signal that would overwrite lastKnob with an unpressed one.
        out.Walked = player->GetTransform().Position() - start;
        out.Knob = lastKnob;
        play->DeviceFrame(device.Release(origin, reach));
        // The highest speed over the whole stretch is kept, since the ball's speed changes after
        // the launch and a single reading could miss the peak.
        for (int i = 0; i < AFTER_FRAMES; ++i) {
            play->DeviceFrame();
            out.BallTopSpeed =
                std::max(out.BallTopSpeed, ball->GetRigidbody()->Velocity().Magnitude());
        }
        out.BallDirection = play->World()
                                .GetFilter<engine::ecs::Inc<BallComponent>>()
                                .Get<BallComponent>(0)
                                .Direction;
        return out;
    }

    // The window on top of the level's stack.
    std::string CurrentWindow() const {
        // The controller lists the top window first. An empty stack gets a name of its own, as
        // front() on an empty list is undefined.
        auto windows = play->session->GetGameContext()
                           .GetContainer()
                           .Resolve<ui::framework::IWindowsController>()
                           ->Windows();
        return windows.empty() ? "(none)" : windows.front()->Name();
    }

    std::unique_ptr<PlayWorld> play;
    PlayerView* player = nullptr;
    BallView* ball = nullptr;
    SignalJoystickUpdate lastKnob;
    engine::rx::Disposable joystick;
};

TEST_F(Devices, TouchKeysAndAPadStickWalkTheSameWayAndTheirReleaseLaunchesTheBall) {
    // About 0.707 on each axis gives a stick vector of length 1 (0.5 + 0.5 = 1): full tilt on the
    // diagonal, to match two keys held together.
    const float d = std::sqrt(0.5f);
    // Up and to the right, each device pushed fully; the finger drags well past the limit.
    const Device devices[] = {
        {"touch",
         [](Vector2 origin, Vector2 reach) {
             // Touch and drag arrive in the same frame, so the finger is already at full reach on
             // the press frame, as the keys and the stick are.
             return std::vector<PlatformEvent>{
                 Finger(PlatformEventKind::FingerDown, origin),
                 Finger(PlatformEventKind::FingerMove, origin + reach * 3.0f)};
         },
         [](Vector2 origin, Vector2 reach) {
             return std::vector<PlatformEvent>{
                 Finger(PlatformEventKind::FingerUp, origin + reach * 3.0f)};
         }},
        {"keys",
         [](Vector2, Vector2) {
             // An arrow and a letter are mixed on purpose: Up with D here, Right with W in the
             // Space case, so both sets are covered on both axes.
             return std::vector<PlatformEvent>{KeyEvent(Key::Up, true), KeyEvent(Key::D, true)};
         },
         [](Vector2, Vector2) {
             return std::vector<PlatformEvent>{KeyEvent(Key::Up, false), KeyEvent(Key::D, false)};
         }},
        {"pad stick",
         [d](Vector2, Vector2) {
             return std::vector<PlatformEvent>{StickEvent(PadAxis::LeftX, d),
                                               StickEvent(PadAxis::LeftY, d)};
         },
         [](Vector2, Vector2) {
             // A stick has no release event; bringing both axes back to zero is what lets go.
             return std::vector<PlatformEvent>{StickEvent(PadAxis::LeftX, 0.0f),
                                               StickEvent(PadAxis::LeftY, 0.0f)};
         }},
        {"space held through the walk",
         [](Vector2, Vector2) {
             return std::vector<PlatformEvent>{KeyEvent(Key::Space, true),
                                               KeyEvent(Key::Right, true), KeyEvent(Key::W, true)};
         },
         [](Vector2, Vector2) {
             // The keys come up a frame before Space, which makes the leap.
             return std::vector<PlatformEvent>{KeyEvent(Key::Right, false),
                                               KeyEvent(Key::W, false)};
         }},
    };
    std::vector<Outcome> outcomes;
    for (const Device& device : devices) {
        SCOPED_TRACE(device.Name);
        // For the Space case this covers only the walk and the knob: its release leaves Space
        // down, so the ball figures in this outcome are not those of a launch.
        outcomes.push_back(Run(device));
        if (HasFatalFailure())
            return;
        if (std::string(device.Name) == "space held through the walk") {
            // Still held: nothing launched yet; Space up leaps as the others' release did.
            Fresh();
            // The Space case is played a second time in a new world, to look at the moments around
            // the release. Empty vectors will do, as its lambdas ignore both arguments.
            play->DeviceFrame(device.Press({}, {}));
            play->Frames(WALK_FRAMES - 1);
            play->DeviceFrame(device.Release({}, {}));
            // Five frames with the direction keys up and Space still down: if the keys alone ended
            // the press, the knob would be released by now and the ball on its way.
            play->Frames(5);
            EXPECT_TRUE(lastKnob.IsPressed) << "Space still holds the finger";
            EXPECT_LT(ball->GetRigidbody()->Velocity().Magnitude(), LAUNCHED);
            play->DeviceFrame({KeyEvent(Key::Space, false)});
            EXPECT_FALSE(lastKnob.IsPressed);
            float top = 0;
            for (int i = 0; i < AFTER_FRAMES; ++i) {
                play->DeviceFrame();
                top = std::max(top, ball->GetRigidbody()->Velocity().Magnitude());
            }
            EXPECT_GT(top, LAUNCHED) << "Space up launched the ball";
        }
    }
    // The finger's run is the yardstick for the others, so it is checked by itself first. Had it
    // not moved, devices that did nothing would match it and pass.
    const Outcome& touch = outcomes[0];
    ASSERT_GT(Vector3(touch.Walked.x, 0, touch.Walked.z).Magnitude(), 0.5f)
        << "the finger walked the player";
    EXPECT_GT(touch.BallTopSpeed, LAUNCHED) << "lifting the finger launched the ball";
    EXPECT_TRUE(touch.Knob.IsPressed);
    // Starts at 1 because entry 0 is the touch run. Outcomes were pushed in the order of devices,
    // so one index serves both.
    for (std::size_t i = 1; i < outcomes.size(); ++i) {
        SCOPED_TRACE(devices[i].Name);
        const Outcome& o = outcomes[i];
        // Same direction, same distance within a centimetre.
        EXPECT_NEAR(o.Walked.x, touch.Walked.x, 0.01f);
        EXPECT_NEAR(o.Walked.z, touch.Walked.z, 0.01f);
        // The heads-up knob stood where the finger's did.
        EXPECT_TRUE(o.Knob.IsPressed);
        EXPECT_NEAR(o.Knob.OriginPosition.x, touch.Knob.OriginPosition.x, 0.01f);
        EXPECT_NEAR(o.Knob.OriginPosition.y, touch.Knob.OriginPosition.y, 0.01f);
        EXPECT_NEAR(o.Knob.ButtonPosition.x, touch.Knob.ButtonPosition.x, 0.01f);
        EXPECT_NEAR(o.Knob.ButtonPosition.y, touch.Knob.ButtonPosition.y, 0.01f);
        // The limit relies on the Space case standing last, at index 3; a device added to the list
        // must go before it and raise this number.
        if (i < 3) {  // the Space case releases on a later frame and is checked above
            // The tolerance is relative: for a touch launch near 6 m/s it allows about 0.3 m/s
            // either way.
            EXPECT_NEAR(o.BallTopSpeed, touch.BallTopSpeed, 0.05f * touch.BallTopSpeed)
                << "the release launched the ball as the finger's did";
            EXPECT_NEAR(o.BallDirection.x, touch.BallDirection.x, 0.01f);
            EXPECT_NEAR(o.BallDirection.z, touch.BallDirection.z, 0.01f);
        }
    }
}

TEST_F(Devices, MenuButtonsPauseAndReturnOrTheButtonsAgainContinue) {
    struct Case {
        const char* Name;
        std::vector<PlatformEvent> Pause;
        std::vector<PlatformEvent> Continue;
    };
    // Some cases send the key's up event and others the down alone, so the menu has to act on the
    // press. In "Escape twice" two downs come with no up between them, and each must count.
    const Case cases[] = {
        {"Escape, then Return on the selected continue",
         {KeyEvent(Key::Escape, true), KeyEvent(Key::Escape, false)},
         {KeyEvent(Key::Enter, true), KeyEvent(Key::Enter, false)}},
        {"Escape twice", {KeyEvent(Key::Escape, true)}, {KeyEvent(Key::Escape, true)}},
        {"Start, then A", {PadEvent(PadButton::Start, true)}, {PadEvent(PadButton::A, true)}},
        {"B backs out of play and out of the menu",
         {PadEvent(PadButton::B, true)},
         {PadEvent(PadButton::B, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        if (HasFatalFailure())
            return;
        // Makes sure the case starts from the heads-up window, so that finding it again at the end
        // means the menu opened and closed.
        ASSERT_EQ(CurrentWindow(), "GameHudWindow");
        play->DeviceFrame(c.Pause);
        // One more frame without events passes before the stage and window are read, here and
        // after the continue.
        play->DeviceFrame();
        EXPECT_EQ(play->Stage(), EGameStage::Pause);
        EXPECT_EQ(CurrentWindow(), "InGameMenu");
        // Walking keys press nothing while paused.
        auto devices =
            play->session->GetGameContext().GetContainer().Resolve<input::DeviceControls>();
        play->DeviceFrame({KeyEvent(Key::Left, true)});
        EXPECT_FALSE(devices->IsPressed());
        // Left comes up again while still paused, so no walking key is held when play resumes.
        play->DeviceFrame({KeyEvent(Key::Left, false)});
        play->DeviceFrame(c.Continue);
        play->DeviceFrame();
        EXPECT_EQ(play->Stage(), EGameStage::Play);
        EXPECT_EQ(CurrentWindow(), "GameHudWindow");
    }
}

}  // namespace
}  // namespace game::testing
