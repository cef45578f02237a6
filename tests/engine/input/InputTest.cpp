/*
 * Feeds hand-made platform events to Input and checks what it derives from them: pointer events,
 * navigation events, a walk direction, held keys, resizing and quitting. Small helpers fill in the
 * fields that matter for one kind of event and leave the others at their defaults. The table tests
 * use a fresh Input for each case, so no state leaks from one to the next. BeginFrame comes before
 * the first Feed; a later BeginFrame drops the pointer events and the new size, but keeps pressed
 * pointers, held keys and a quit request.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"

using namespace engine::input;
using engine::core::Vector2;
using engine::platform::window::Key;
using engine::platform::window::MouseButton;
using engine::platform::window::PadAxis;
using engine::platform::window::PadButton;
using engine::platform::window::PlatformEvent;
using engine::platform::window::PlatformEventKind;

namespace {

// A move made here carries the Left button by default. That does not mean the button is down: a
// move without an earlier press must give no event.
PlatformEvent Mouse(PlatformEventKind kind, float x, float y,
                    MouseButton button = MouseButton::Left) {
    PlatformEvent e;
    e.Kind = kind;
    e.Position = {x, y};
    e.Button = button;
    return e;
}

// The finger number is the platform's and can be any value, such as 900. Input turns it into a
// small pointer id.
PlatformEvent Finger(PlatformEventKind kind, std::int64_t finger, float x, float y) {
    PlatformEvent e;
    e.Kind = kind;
    e.FingerId = finger;
    e.Position = {x, y};
    return e;
}

// Repeat marks the further key-down events of a key that is still held.
PlatformEvent KeyEvent(Key key, bool repeat = false) {
    PlatformEvent e;
    e.Kind = PlatformEventKind::KeyDown;
    e.KeyCode = key;
    e.Repeat = repeat;
    return e;
}

PlatformEvent PadDown(PadButton b) {
    PlatformEvent e;
    e.Kind = PlatformEventKind::PadButtonDown;
    e.Pad = b;
    return e;
}

PlatformEvent Stick(PadAxis axis, float v) {
    PlatformEvent e;
    e.Kind = PlatformEventKind::PadAxis;
    e.Axis = axis;
    e.AxisValue = v;
    return e;
}

// Plays all events within a single frame. The result is returned by value because the Input ends
// with this call.
std::vector<PointerEvent> FeedAll(const std::vector<PlatformEvent>& events) {
    Input input;
    input.BeginFrame();
    for (const auto& e : events)
        input.Feed(e);
    return input.PointerEvents();
}

using K = PlatformEventKind;
using P = PointerPhase;

struct PointerCase {
    const char* Name;
    std::vector<PlatformEvent> Events;
    // Each entry gives the pointer id, the phase, the position and the movement since that
    // pointer's last position.
    std::vector<PointerEvent> Expected;
};

}  // namespace

TEST(Input, PlatformEventsBecomePointerEvents) {
    // A drag from (10, 20) to (15, 25) has a delta of (5, 5), and the release on the same spot has
    // none. Fingers get the lowest free id: 900 becomes 0 and 77 becomes 1. When finger 5 lifts
    // while 6 still holds id 1, finger 7 takes over id 0.
    const PointerCase cases[] = {
        {"mouse press, drag, release",
         {Mouse(K::MouseDown, 10, 20), Mouse(K::MouseMove, 15, 25), Mouse(K::MouseUp, 15, 25)},
         {{MOUSE_POINTER_ID, P::Down, {10, 20}, {}},
          {MOUSE_POINTER_ID, P::Drag, {15, 25}, {5, 5}},
          {MOUSE_POINTER_ID, P::Up, {15, 25}, {0, 0}}}},
        {"hovering mouse drags nothing", {Mouse(K::MouseMove, 1, 1), Mouse(K::MouseUp, 1, 1)}, {}},
        {"right button is not a pointer",
         {Mouse(K::MouseDown, 1, 1, MouseButton::Right), Mouse(K::MouseMove, 3, 3),
          Mouse(K::MouseUp, 3, 3, MouseButton::Right)},
         {}},
        {"motion to the same spot is no drag",
         {Mouse(K::MouseDown, 4, 4), Mouse(K::MouseMove, 4, 4)},
         {{MOUSE_POINTER_ID, P::Down, {4, 4}, {}}}},
        {"two fingers get ids 0 and 1, interleaved",
         {Finger(K::FingerDown, 900, 1, 1), Finger(K::FingerDown, 77, 50, 50),
          Finger(K::FingerMove, 900, 2, 1), Finger(K::FingerUp, 77, 50, 50),
          Finger(K::FingerUp, 900, 2, 1)},
         {{0, P::Down, {1, 1}, {}},
          {1, P::Down, {50, 50}, {}},
          {0, P::Drag, {2, 1}, {1, 0}},
          {1, P::Up, {50, 50}, {}},
          {0, P::Up, {2, 1}, {}}}},
        {"a lifted finger's id is reused by the next touch",
         {Finger(K::FingerDown, 5, 1, 1), Finger(K::FingerDown, 6, 2, 2),
          Finger(K::FingerUp, 5, 1, 1), Finger(K::FingerDown, 7, 3, 3)},
         {{0, P::Down, {1, 1}, {}},
          {1, P::Down, {2, 2}, {}},
          {0, P::Up, {1, 1}, {}},
          {0, P::Down, {3, 3}, {}}}},
        {"an unknown finger's move and up are ignored",
         {Finger(K::FingerMove, 3, 1, 1), Finger(K::FingerUp, 3, 1, 1)},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto got = FeedAll(c.Events);
        // Stops the test here, since the loop below would otherwise read past the end of the
        // shorter list.
        ASSERT_EQ(got.size(), c.Expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].PointerId, c.Expected[i].PointerId) << "event " << i;
            EXPECT_EQ(got[i].Phase, c.Expected[i].Phase) << "event " << i;
            EXPECT_EQ(got[i].Position, c.Expected[i].Position) << "event " << i;
            EXPECT_EQ(got[i].Delta, c.Expected[i].Delta) << "event " << i;
        }
    }
}

TEST(Input, PointerStateSurvivesFramesAndEventsDoNot) {
    Input input;
    input.BeginFrame();
    input.Feed(Mouse(K::MouseDown, 10, 10));
    EXPECT_TRUE(input.IsPointerDown(MOUSE_POINTER_ID));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerEvents().empty());
    input.Feed(Mouse(K::MouseMove, 12, 10));
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    // Measured from the press in the frame before: 12 - 10 = 2. The position has to survive
    // BeginFrame for this.
    EXPECT_EQ(input.PointerEvents()[0].Delta, Vector2(2, 0));
    input.Feed(Mouse(K::MouseUp, 12, 10));
    EXPECT_FALSE(input.IsPointerDown(MOUSE_POINTER_ID));
    EXPECT_EQ(input.PointersDown(), 0);
}

TEST(Input, KeysAndPadGiveNavigation) {
    struct Case {
        const char* Name;
        std::vector<PlatformEvent> Events;
        std::vector<NavigationEvent> Expected;
    };
    using N = NavigationKind;
    // Up is positive Y. A repeated arrow key moves again, but a repeated Enter does not submit
    // again. In the stick case 0.3 is too weak and 0.9 fires; 1.0 belongs to the same push.
    // Falling back to 0.4 is not close enough to the centre, so 0.8 stays silent. The push of the
    // other axis to -0.7 then gives a move down.
    const Case cases[] = {
        {"arrows and WASD move",
         {KeyEvent(Key::Up), KeyEvent(Key::A), KeyEvent(Key::Down), KeyEvent(Key::Right)},
         {{N::Move, {0, 1}}, {N::Move, {-1, 0}}, {N::Move, {0, -1}}, {N::Move, {1, 0}}}},
        {"held arrow repeats",
         {KeyEvent(Key::Left), KeyEvent(Key::Left, true)},
         {{N::Move, {-1, 0}}, {N::Move, {-1, 0}}}},
        {"enter submits, escape and backspace cancel; space is kept for play",
         {KeyEvent(Key::Enter), KeyEvent(Key::Space), KeyEvent(Key::Escape),
          KeyEvent(Key::Backspace)},
         {{N::Submit, {}}, {N::Cancel, {}}, {N::Cancel, {}}}},
        {"a held submit key does not submit again",
         {KeyEvent(Key::Enter), KeyEvent(Key::Enter, true)},
         {{N::Submit, {}}}},
        {"other keys do nothing", {KeyEvent(Key::Other), KeyEvent(Key::Tab)}, {}},
        {"pad buttons",
         {PadDown(PadButton::DPadUp), PadDown(PadButton::A), PadDown(PadButton::B),
          PadDown(PadButton::Back), PadDown(PadButton::Y), PadDown(PadButton::Start)},
         {{N::Move, {0, 1}}, {N::Submit, {}}, {N::Cancel, {}}, {N::Cancel, {}}, {N::Menu, {}}}},
        {"stick fires once per push, after returning past the centre zone",
         {Stick(PadAxis::LeftX, 0.3f), Stick(PadAxis::LeftX, 0.9f), Stick(PadAxis::LeftX, 1.0f),
          Stick(PadAxis::LeftX, 0.4f), Stick(PadAxis::LeftX, 0.8f), Stick(PadAxis::LeftX, 0.1f),
          Stick(PadAxis::LeftY, -0.7f)},
         {{N::Move, {1, 0}}, {N::Move, {0, -1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Input input;
        input.BeginFrame();
        for (const auto& e : c.Events)
            input.Feed(e);
        EXPECT_EQ(input.NavigationEvents(), c.Expected);
        // Keys and pad must not show up as pointer input.
        EXPECT_TRUE(input.PointerEvents().empty());
    }
}

namespace {

// Ends the hold that KeyEvent began for the same key.
PlatformEvent KeyUpEvent(Key key) {
    PlatformEvent e;
    e.Kind = PlatformEventKind::KeyUp;
    e.KeyCode = key;
    return e;
}

// Plugging and unplugging need no field besides the kind.
PlatformEvent PadPlug(PlatformEventKind kind) {
    PlatformEvent e;
    e.Kind = kind;
    return e;
}

}  // namespace

TEST(Input, WalkIsWhereTheHeldKeysOrTheStickPoint) {
    // About 0.7071, the length of each part of a diagonal unit vector, since 0.5 + 0.5 = 1.
    const float d = std::sqrt(0.5f);
    // Read from Input, so the cases stay right when the dead zone is changed.
    const float dz = Input::STICK_DEAD_ZONE;
    struct Case {
        const char* Name;
        std::vector<PlatformEvent> Events;
        Vector2 Expected;
    };
    // Keys are combined by direction, so Down and S together still give length 1, and Up with D is
    // shortened to the unit diagonal. A stick is rescaled so that the edge of the dead zone gives
    // 0 and a full push gives 1. With a dead zone of 0.2, for example, the half push would be 0.6,
    // and (0.6 - 0.2) / 0.8 = 0.5. Any direction from the keys replaces the stick: full right with
    // Up held gives (0, 1), not a diagonal.
    const Case cases[] = {
        {"nothing held", {}, {0, 0}},
        {"one arrow is a full push", {KeyEvent(Key::Left)}, {-1, 0}},
        {"WASD walk like the arrows", {KeyEvent(Key::W)}, {0, 1}},
        {"two neighbouring keys give the unit diagonal",
         {KeyEvent(Key::Up), KeyEvent(Key::D)},
         {d, d}},
        {"opposite keys cancel", {KeyEvent(Key::Left), KeyEvent(Key::Right)}, {0, 0}},
        {"an arrow and its WASD twin count once", {KeyEvent(Key::Down), KeyEvent(Key::S)}, {0, -1}},
        {"a released key stops walking",
         {KeyEvent(Key::Up), KeyEvent(Key::Right), KeyUpEvent(Key::Up)},
         {1, 0}},
        {"repeats keep the key held", {KeyEvent(Key::A), KeyEvent(Key::A, true)}, {-1, 0}},
        {"a stick inside the dead zone does not walk", {Stick(PadAxis::LeftX, dz * 0.9f)}, {0, 0}},
        {"a stick pushed fully walks at full length",
         {Stick(PadAxis::LeftX, d), Stick(PadAxis::LeftY, -d)},
         {d, -d}},
        {"a half push is rescaled past the dead zone",
         {Stick(PadAxis::LeftY, dz + (1 - dz) * 0.5f)},
         {0, 0.5f}},
        {"held keys win over the stick", {Stick(PadAxis::LeftX, 1.0f), KeyEvent(Key::Up)}, {0, 1}},
        {"an unplugged pad stops walking",
         {Stick(PadAxis::LeftX, 1.0f), PadPlug(PlatformEventKind::PadRemoved)},
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Input input;
        input.BeginFrame();
        for (const auto& e : c.Events)
            input.Feed(e);
        // Read once after all events, because it reflects what is held now and not the single
        // presses.
        Vector2 walk = input.Walk();
        // Square roots and rescaling leave small rounding errors, so an exact comparison would be
        // too strict.
        EXPECT_NEAR(walk.x, c.Expected.x, 1e-5f);
        EXPECT_NEAR(walk.y, c.Expected.y, 1e-5f);
    }
}

TEST(Input, HeldKeysLastAcrossFramesUntilTheirUp) {
    Input input;
    input.BeginFrame();
    input.Feed(KeyEvent(Key::Space));
    input.Feed(KeyEvent(Key::Right));
    // No key event follows in this frame, so the checks below rest on state kept from the frame
    // before.
    input.BeginFrame();
    EXPECT_TRUE(input.IsKeyHeld(Key::Space));
    EXPECT_EQ(input.Walk(), Vector2(1, 0));
    input.Feed(KeyUpEvent(Key::Space));
    EXPECT_FALSE(input.IsKeyHeld(Key::Space));
    // Releasing one key leaves the others held.
    EXPECT_TRUE(input.IsKeyHeld(Key::Right));
    input.Feed(KeyUpEvent(Key::Right));
    EXPECT_EQ(input.Walk(), Vector2(0, 0));
}

TEST(Input, QuitAndResizeAreReported) {
    Input input;
    input.BeginFrame();
    EXPECT_FALSE(input.QuitRequested());
    PlatformEvent resize;
    resize.Kind = K::Resized;
    resize.Size = {320, 640};
    input.Feed(resize);
    EXPECT_EQ(input.ResizedTo(), Vector2(320, 640));
    input.Feed(PlatformEvent{});  // default kind is Quit
    EXPECT_TRUE(input.QuitRequested());
    // The new size is reported for one frame only and goes back to zero, while the quit request
    // stays set.
    input.BeginFrame();
    EXPECT_EQ(input.ResizedTo(), Vector2(0, 0));
    EXPECT_TRUE(input.QuitRequested());
}
