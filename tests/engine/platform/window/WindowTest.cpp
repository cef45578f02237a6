// SDL's events as the window hands them on: bottom-left pixels, touch-made mouse events dropped,
// keys and pad input mapped. Needs a display; without one the cases are run again by this binary
// on a virtual display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/window/Window.h"

using namespace engine::platform::window;

namespace {

// A DISPLAY that is set but empty counts as no display.
bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Builds a button event as SDL would queue it, with y counted from the top. `which` names the
// mouse: 0 stands for a real one, while SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Motion has its own member in the SDL_Event union, with x and y at other places than in a button
// event, so Mouse cannot serve for it.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the pixels of mouse events.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Fills in the key symbol and leaves the scancode at zero, so the mapping under test has to go by
// symbol.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event PadButtonEvent(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
}

// The value is SDL's raw range, -32768 to 32767, with positive meaning right or down.
SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event OfType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// ahead of the first Window.
#define NEEDS_DISPLAY() \
    if (!HaveDisplay()) \
    GTEST_SKIP() << "needs a display; Window.CasesPassUnderAVirtualDisplay runs it there"

}  // namespace

// Lets the WindowOnScreen cases run on machines without a screen: this binary starts itself again
// under a virtual display, sends the output to a log file and judges the run by exit code and log
// text. The filter leaves this case out of the second run, so it cannot start itself over and
// over.
TEST(Window, CasesPassUnderAVirtualDisplay) {
    if (HaveDisplay())
        GTEST_SKIP() << "a display is here: the WindowOnScreen cases run directly";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    // Resolved here because /proc/self means whichever process reads it; inside the shell command
    // it would name another program.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The process id keeps runs that happen at the same time from writing to one log.
    std::string log = testing::TempDir() + "/ballast_window_" + std::to_string(::getpid()) + ".log";
    // The GL driver and D-Bus keep a few allocations until exit; they are not ours to free.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 timeout 120 " BALLAST_VIRTUAL_DISPLAY " " +
                      self + " --gtest_filter='WindowOnScreen.*' >" + log + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // A run cut off by the 120 second limit fails here too, since timeout then exits with a
    // nonzero code.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << text.str();
    // Skipped tests also leave exit code 0, so the count is what proves that the cases really ran.
    // It must be changed whenever a WindowOnScreen case is added or removed.
    EXPECT_NE(text.str().find("[  PASSED  ] 3 tests"), std::string::npos) << text.str();
    std::remove(log.c_str());
}

TEST(WindowOnScreen, SdlEventsBecomePlatformEventsWithBottomLeftPixels) {
    NEEDS_DISPLAY();
    WindowDesc desc;
    desc.Width = 540;
    desc.Height = 960;
    desc.VSync = false;
    Window window(desc);
    // The expected positions below are worked out for 540 by 960 pixels, so another size ends the
    // test here instead of failing case after case.
    ASSERT_EQ(window.PixelWidth(), 540);  // no display scaling under a plain X server
    ASSERT_EQ(window.PixelHeight(), 960);
    std::vector<PlatformEvent> drained;
    // Events left from opening would otherwise be counted with the first case, which expects
    // exactly one.
    window.PollEvents(drained);  // whatever the window system said on opening

    // Kept says whether the window should pass the event on. Check is null for dropped events and
    // is not called for them.
    struct Case {
        const char* What;
        SDL_Event In;
        bool Kept;
        std::function<void(const PlatformEvent&)> Check;
    };
    const Case cases[] = {
        {"left press, y flipped", Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Kind, PlatformEventKind::MouseDown);
             EXPECT_EQ(e.Button, MouseButton::Left);
             EXPECT_FLOAT_EQ(e.Position.x, 10);
             // SDL counts y from the top and the platform from the bottom: 960 - 20 = 940.
             EXPECT_FLOAT_EQ(e.Position.y, 940);
         }},
        {"right release", Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 500, 900), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Kind, PlatformEventKind::MouseUp);
             EXPECT_EQ(e.Button, MouseButton::Right);
             // 960 - 900 = 60.
             EXPECT_FLOAT_EQ(e.Position.y, 60);
         }},
        {"motion", Motion(270, 0), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Kind, PlatformEventKind::MouseMove);
             EXPECT_FLOAT_EQ(e.Position.x, 270);
             EXPECT_FLOAT_EQ(e.Position.y, 960);  // the top edge
         }},
        {"mouse press made from a touch",
         Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, SDL_TOUCH_MOUSEID), false, nullptr},
        {"mouse motion made from a touch", Motion(10, 20, SDL_TOUCH_MOUSEID), false, nullptr},
        {"finger down, normalised to pixels", Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Kind, PlatformEventKind::FingerDown);
             EXPECT_EQ(e.FingerId, 7);
             // 0.25 * 540 = 135.
             EXPECT_FLOAT_EQ(e.Position.x, 135);
             // Scaled and flipped: (1 - 0.75) * 960 = 240.
             EXPECT_FLOAT_EQ(e.Position.y, 240);
         }},
        {"finger motion", Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), true,
         [](const PlatformEvent& e) { EXPECT_EQ(e.Kind, PlatformEventKind::FingerMove); }},
        {"finger up", Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), true,
         [](const PlatformEvent& e) { EXPECT_EQ(e.Kind, PlatformEventKind::FingerUp); }},
        {"held escape", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Kind, PlatformEventKind::KeyDown);
             EXPECT_EQ(e.KeyCode, Key::Escape);
             // Repeats from a held key are passed on with a mark, not dropped, so the receiver
             // decides whether they count.
             EXPECT_TRUE(e.Repeat);
         }},
        {"the phone's back key cancels like escape", KeyEvent(SDL_KEYUP, SDLK_AC_BACK), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Kind, PlatformEventKind::KeyUp);
             EXPECT_EQ(e.KeyCode, Key::Escape);
         }},
        {"a key nobody maps", KeyEvent(SDL_KEYDOWN, SDLK_q), true,
         [](const PlatformEvent& e) { EXPECT_EQ(e.KeyCode, Key::Other); }},
        {"pad A", PadButtonEvent(SDL_CONTROLLER_BUTTON_A), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Kind, PlatformEventKind::PadButtonDown);
             EXPECT_EQ(e.Pad, PadButton::A);
         }},
        {"stick pushed fully down reads -1 (y up)", Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Axis, PadAxis::LeftY);
             // The sign is turned because SDL's stick axis grows downwards: 32767 becomes -1.
             EXPECT_FLOAT_EQ(e.AxisValue, -1.0f);
         }},
        {"stick pushed fully up stays within 1", Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), true,
         [](const PlatformEvent& e) { EXPECT_FLOAT_EQ(e.AxisValue, 1.0f); }},
        {"stick fully left stays within -1", Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), true,
         [](const PlatformEvent& e) {
             EXPECT_EQ(e.Axis, PadAxis::LeftX);
             // The raw range has one more step on the negative side: -32768 / 32767 is about
             // -1.00003, which EXPECT_FLOAT_EQ would not take for -1. The result therefore has to
             // be held within the range.
             EXPECT_FLOAT_EQ(e.AxisValue, -1.0f);
         }},
        {"right stick is not navigation", Axis(SDL_CONTROLLER_AXIS_RIGHTX, 20000), false, nullptr},
        {"quit", OfType(SDL_QUIT), true,
         [](const PlatformEvent& e) { EXPECT_EQ(e.Kind, PlatformEventKind::Quit); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // SDL_PushEvent wants a pointer to a non-const event, and the table is const.
        SDL_Event in = c.In;
        // Returns 1 when the event was queued; 0 means an event filter dropped it and negative an
        // error, and in both the poll below would have nothing to show.
        ASSERT_EQ(SDL_PushEvent(&in), 1) << SDL_GetError();
        std::vector<PlatformEvent> out;
        window.PollEvents(out);
        // Stops the test on a mismatch, which also keeps out[0] below from reading an empty
        // vector.
        ASSERT_EQ(out.size(), c.Kept ? 1u : 0u);
        if (c.Kept)
            c.Check(out[0]);
    }
}

TEST(WindowOnScreen, BadSizeIsRefusedBeforeAnythingOpens) {
    NEEDS_DISPLAY();
    WindowDesc desc;
    desc.Width = 0;
    try {
        Window w(desc);
        FAIL() << "a 0-wide window opened";
    } catch (const std::runtime_error& e) {
        // The height was left alone, so the message shows the default of 960 beside the refused
        // width of 0.
        EXPECT_STREQ(e.what(), "[Window] size must be positive, got 0x960");
    }
}

// A pad plugged in while the game runs is opened, its buttons arrive as platform events, and
// it is let go when unplugged (SDL's virtual joystick stands in for the device).
TEST(WindowOnScreen, PadsArePickedUpWhenPluggedAndLetGoWhenUnplugged) {
    NEEDS_DISPLAY();
    // SDL drops pad events while no window of the program has input focus, and on a virtual
    // display without a window manager the focus may come late or never: a press made before
    // it is lost for good. This case is about plugging and mapping, not about focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowDesc desc;
    desc.Width = 200;
    desc.Height = 200;
    desc.VSync = false;
    Window window(desc);
    std::vector<PlatformEvent> out;
    window.PollEvents(out);

    // SDL delivers device and button changes through its event queue, which a loaded machine may
    // fill later than the next poll: each step polls until what it waits for has come, for a
    // few seconds at most.
    auto pollUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the first sleep, so an event that is already in `out`
        // costs no waiting.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Makes SDL look at the joysticks' state and queue the changes, which the poll after
            // it can then pick up.
            SDL_JoystickUpdate();
            window.PollEvents(out);
        }
        // Asked once more so that the result is right even when the last poll before the deadline
        // brought the event.
        return done();
    };

    // Six axes, one button for each controller button SDL knows, and no hats.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The index is only a place in the current device list, while the instance id stays with this
    // pad as long as it is plugged in, so the later lookups use the id.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    out.clear();
    window.PollEvents(out);  // the window opens the new pad here
    // Makes a condition for pollUntil. The kind is captured by value because the returned lambda
    // outlives this call's parameter; `out` is captured by reference so that each check sees the
    // newest events.
    auto has = [&](PlatformEventKind kind) {
        return [&out, kind] {
            for (const PlatformEvent& e : out)
                if (e.Kind == kind)
                    return true;
            return false;
        };
    };
    // SDL finds a controller by instance id only while it is open, and this test never opens one,
    // so a non-null result means the window did.
    ASSERT_TRUE(pollUntil([&] { return SDL_GameControllerFromInstanceID(id) != nullptr; }))
        << "the plugged pad was not opened";
    EXPECT_TRUE(pollUntil(has(PlatformEventKind::PadAdded))) << "no word of the plugged pad";
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);

    SDL_Joystick* stick = SDL_GameControllerGetJoystick(pad);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1), 0) << SDL_GetError();
    // Setting the virtual button stores the new state; the update turns it into an event in SDL's
    // queue. Clearing `out` afterwards therefore loses nothing of the press.
    SDL_JoystickUpdate();
    out.clear();
    window.PollEvents(out);
    // Checks the button as well as the kind, so a press mapped to the wrong button does not pass.
    auto pressedA = [&] {
        for (const PlatformEvent& e : out)
            if (e.Kind == PlatformEventKind::PadButtonDown && e.Pad == PadButton::A)
                return true;
        return false;
    };
    EXPECT_TRUE(pollUntil(pressedA)) << out.size() << " events, none a press of A";

    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0)
        << SDL_GetError();
    out.clear();
    // The full raw value 32767 must arrive as exactly 1, and on the x axis without a change of
    // sign.
    auto pushedRight = [&] {
        for (const PlatformEvent& e : out)
            if (e.Kind == PlatformEventKind::PadAxis && e.Axis == PadAxis::LeftX &&
                e.AxisValue == 1.0f)
                return true;
        return false;
    };
    EXPECT_TRUE(pollUntil(pushedRight)) << out.size() << " events, none the stick pushed right";

    // Detaching takes the device index, not the instance id. From here on `pad` and `stick` must
    // not be used, as the window is expected to close the controller.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    out.clear();
    window.PollEvents(out);
    // The result is not needed here: the check that follows asks the same question and reports it
    // with a message.
    pollUntil([&] { return SDL_GameControllerFromInstanceID(id) == nullptr; });
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr) << "the unplugged pad is still open";
    EXPECT_TRUE(pollUntil(has(PlatformEventKind::PadRemoved))) << "no word of the unplugged pad";
}
