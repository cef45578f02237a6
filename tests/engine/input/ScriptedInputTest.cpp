/*
 * Checks that a text script of pointer and key actions is turned into typed events tied to frame
 * numbers, and that those events drive Input as live ones would. Parse takes the text plus a name
 * used in error messages, and Load does the same from a path. Playback asks the script for one
 * frame's events and hands them to Input after BeginFrame, pointer events through Inject and key
 * events through Feed. Malformed scripts must throw std::runtime_error with a message that locates
 * the fault.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "tests/support/ScratchDir.h"

using namespace engine::input;
using engine::core::Vector2;

// The input mixes a comment, a blank line, a CRLF ending and leading spaces, so the parser has to
// tolerate each of them without producing an action or an error.
TEST(ScriptedInput, ParsesActionsSkippingCommentsAndBlankLines) {
    auto script = ScriptedInput::Parse(
        "# a tap and a swipe\n"
        "\n"
        "3 down 0.5 0.25\r\n"
        "3 up 0.5 0.25\n"
        "  10 down 0 1\n"
        "12 drag 1 0.5\n"
        "20 up 1 0.5\n",
        "inline");
    const auto& a = script.Actions();
    // The accesses by index below need all five actions, so a wrong count ends the test here
    // instead of reading past the end.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].Frame, 3);
    EXPECT_EQ(a[0].Phase, PointerPhase::Down);
    EXPECT_EQ(a[0].Viewport, Vector2(0.5f, 0.25f));
    EXPECT_EQ(a[0].Line, 3);
    EXPECT_EQ(a[1].Phase, PointerPhase::Up);
    EXPECT_EQ(a[3].Phase, PointerPhase::Drag);
    EXPECT_EQ(a[3].Viewport, Vector2(1.0f, 0.5f));
    EXPECT_EQ(script.LastFrame(), 20);
}

TEST(ScriptedInput, BadLinesNameSourceLineAndProblem) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"1 down 0.5\n", "[ScriptedInput] s.txt:1: expected 'FRAME down|drag|up X Y'"},
        {"1 down 0.5 0.5 9\n", "s.txt:1: unexpected text after the position"},
        {"x down 0.5 0.5\n", "s.txt:1: frame must be a whole number >= 0, got 'x'"},
        {"-1 down 0.5 0.5\n", "s.txt:1: frame must be a whole number"},
        {"1.5 down 0.5 0.5\n", "s.txt:1: frame must be a whole number"},
        {"1 tap 0.5 0.5\n", "s.txt:1: unknown action 'tap'"},
        {"1 down 1.5 0.5\n", "s.txt:1: X must be a number in 0..1, got '1.5'"},
        {"1 down 0.5 y\n", "s.txt:1: Y must be a number in 0..1, got 'y'"},
        {"1 down 0.5 nan\n", "s.txt:1: Y must be a number in 0..1"},
        {"# c\n5 down 0 0\n4 up 0 0\n", "s.txt:3: frame 4 comes before frame 5"},
        {"1 drag 0 0\n", "s.txt:1: drag without a preceding down"},
        {"1 down 0 0\n2 up 0 0\n3 up 0 0\n", "s.txt:3: up without a preceding down"},
        {"1 down 0 0\n2 down 0 0\n", "s.txt:2: down while the finger is already down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            ScriptedInput::Parse(c.Text, "s.txt");
            // ADD_FAILURE records the miss and lets the remaining cases run, with SCOPED_TRACE
            // naming the script that was accepted.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptedInput, MissingFileIsAnErrorNamingThePath) {
    try {
        ScriptedInput::Load("/nonexistent/dir/input.txt");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[ScriptedInput] can't read input file: /nonexistent/dir/input.txt");
    }
}

TEST(ScriptedInput, LoadReadsAFile) {
    // The temporary stream in its own statement is destroyed at the semicolon, which flushes and
    // closes the file before Load opens it.
    std::string path = tests::support::TestScratchPath() + "/scripted_input_test.txt";
    { std::ofstream(path) << "0 down 0.1 0.2\n1 up 0.1 0.2\n"; }
    auto script = ScriptedInput::Load(path);
    std::remove(path.c_str());
    ASSERT_EQ(script.Actions().size(), 2u);
    EXPECT_EQ(script.Actions()[1].Frame, 1);
}

// Feeding the script frame by frame through Input gives what a finger would: the events at
// their frames, in pixels from the bottom-left, with drag deltas, and nothing in between.
TEST(ScriptedInput, PlaysBackAsFingerEventsAtTheirFrames) {
    auto script = ScriptedInput::Parse(
        "2 down 0.5 0.5\n"
        "4 drag 0.75 0.5\n"
        "4 drag 0.75 0.25\n"
        "6 up 0.75 0.25\n",
        "inline");
    // Viewport fractions are multiplied by this size: 0.75 of 540 is x = 405, and 0.25 of 960 is y
    // = 240.
    const Vector2 screen{540, 960};
    Input input;
    std::vector<std::pair<long, PointerEvent>> seen;
    for (long frame = 0; frame < 10; ++frame) {
        // BeginFrame has to come before Inject, so that PointerEvents holds just this frame's
        // events. If earlier ones stayed, seen would collect more than four.
        input.BeginFrame();
        for (const auto& e : script.EventsAt(frame, screen))
            input.Inject(e);
        for (const auto& e : input.PointerEvents())
            seen.emplace_back(frame, e);
        // Frame 3 has no script line, so this shows that the finger stays down between the down of
        // frame 2 and the up of frame 6.
        if (frame == 3) {
            EXPECT_TRUE(input.IsPointerDown(ScriptedInput::SCRIPT_POINTER_ID));
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, 2);
    EXPECT_EQ(seen[0].second, (PointerEvent{0, PointerPhase::Down, {270, 480}, {}}));
    EXPECT_EQ(seen[1].first, 4);
    EXPECT_EQ(seen[1].second, (PointerEvent{0, PointerPhase::Drag, {405, 480}, {135, 0}}));
    EXPECT_EQ(seen[2].first, 4);
    // The delta runs from the previous event and not from the last frame: both drags fall on frame
    // 4, the first giving 405 - 270 = 135 in x, the second 240 - 480 = -240 in y.
    EXPECT_EQ(seen[2].second, (PointerEvent{0, PointerPhase::Drag, {405, 240}, {0, -240}}));
    EXPECT_EQ(seen[3].first, 6);
    EXPECT_EQ(seen[3].second.Phase, PointerPhase::Up);
    EXPECT_EQ(seen[3].second.Position, Vector2(405, 240));
    EXPECT_FALSE(input.IsPointerDown(0));
}

// A "key" line is a press that releases itself one frame later, while keydown and keyup are
// explicit halves. Key events are kept apart from pointer actions, which is why Actions holds a
// single entry here.
TEST(ScriptedInput, KeyLinesBecomeTheKeyboardsEventsOnTheirFrames) {
    using engine::platform::window::Key;
    using engine::platform::window::PlatformEventKind;
    auto script = ScriptedInput::Parse(
        "0 keydown Right\n"
        "2 key Space\n"
        "3 keydown Space\n"  // the automatic up of frame 3 comes before this down
        "3 down 0.5 0.5\n"
        "4 keyup Right\n"
        "5 key Return\n"
        "5 keyup Space\n",
        "keys");
    // The last written line is on frame 5, but the release of "5 key Return" falls on frame 6, and
    // LastFrame has to count it or playback would end with the key held.
    EXPECT_EQ(script.LastFrame(), 6);
    ASSERT_EQ(script.Actions().size(), 1u);
    auto kinds = [&](long frame) {
        std::vector<std::pair<PlatformEventKind, Key>> out;
        for (const auto& e : script.KeyEventsAt(frame))
            out.emplace_back(e.Kind, e.KeyCode);
        return out;
    };
    using P = std::vector<std::pair<PlatformEventKind, Key>>;
    const auto down = PlatformEventKind::KeyDown;
    const auto up = PlatformEventKind::KeyUp;
    EXPECT_EQ(kinds(0), (P{{down, Key::Right}}));
    EXPECT_EQ(kinds(1), P{});
    EXPECT_EQ(kinds(2), (P{{down, Key::Space}}));
    EXPECT_EQ(kinds(3), (P{{up, Key::Space}, {down, Key::Space}}));
    EXPECT_EQ(kinds(4), (P{{up, Key::Right}}));
    EXPECT_EQ(kinds(5), (P{{down, Key::Enter}, {up, Key::Space}}));
    EXPECT_EQ(kinds(6), (P{{up, Key::Enter}}));

    // Fed to Input, they walk and submit as the real keys do.
    Input input;
    for (long frame = 0; frame <= 5; ++frame) {
        input.BeginFrame();
        for (const auto& e : script.KeyEventsAt(frame))
            input.Feed(e);
        if (frame == 0) {
            EXPECT_EQ(input.Walk(), Vector2(1, 0));
        } else if (frame == 3) {
            // Space gets its automatic up and a new down in this frame. Were the two applied in
            // the other order, the key would end up released.
            EXPECT_TRUE(input.IsKeyHeld(Key::Space));
        } else if (frame == 4) {
            EXPECT_EQ(input.Walk(), Vector2(0, 0));
        } else if (frame == 5) {
            EXPECT_EQ(input.NavigationEvents(),
                      (std::vector<NavigationEvent>{{NavigationKind::Submit, {}}}));
        }
    }
}

TEST(ScriptedInput, BadKeyLinesNameTheProblem) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // The last cases follow key state through the script. "1 key A" holds A until its release on
    // frame 2, so a keydown on frame 1 clashes; on frame 2 that release is applied first, so an
    // explicit keyup finds A already up.
    const Case cases[] = {
        {"1 keydown\n", "k.txt:1: expected 'FRAME keydown|keyup|key NAME'"},
        {"1 key Up Down\n", "k.txt:1: unexpected text after the key: 'Down'"},
        {"1 key Tab\n",
         "k.txt:1: unknown key 'Tab' (one of Return, Escape, Space, Up, Down, Left, Right, W, A, "
         "S, D)"},
        {"1 key up\n", "k.txt:1: unknown key 'up'"},
        {"1 keyup Left\n", "k.txt:1: keyup Left while it is not down"},
        {"1 keydown A\n2 keydown A\n", "k.txt:2: keydown A while it is already down"},
        {"1 key A\n1 keydown A\n", "k.txt:2: keydown A while it is already down"},
        {"1 key A\n2 keyup A\n", "k.txt:2: keyup A while it is not down"},
        {"3 key A\n2 key B\n", "k.txt:2: frame 2 comes before frame 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            ScriptedInput::Parse(c.Text, "k.txt");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
    }
}
