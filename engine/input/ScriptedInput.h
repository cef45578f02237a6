#pragma once
// ScriptedInput: a pointer and keyboard script for tests, demos and bots.
//
// One action per line, FRAME being the frame number (0 = first frame, never decreasing down
// the file):
//   `FRAME down|drag|up X Y`  the finger; X and Y are viewport units, 0..1 from the
//                             bottom-left of the screen. The script describes one finger, so a
//                             drag or up needs a preceding down and a down needs the previous
//                             touch lifted.
//   `FRAME keydown NAME`      a key goes down (and stays down);
//   `FRAME keyup NAME`        it comes up;
//   `FRAME key NAME`          down on FRAME, up on the next frame.
// NAME is one of KEY_NAMES. A key that is down cannot go down again, nor come up when it is
// not down. Key actions become the same platform events the window reports for a real
// keyboard, so Input treats them exactly alike. Blank lines and lines starting with '#' are
// skipped. Parse errors throw std::runtime_error "[ScriptedInput] <source>:<line>: <what>".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/PointerEvent.h"
#include "engine/platform/window/PlatformEvent.h"

namespace engine::input {

struct ScriptedAction {
    long Frame = 0;
    PointerPhase Phase = PointerPhase::Down;
    core::Vector2 Viewport;  // 0..1, origin bottom-left
    int Line = 0;            // in the source, for messages
};

struct ScriptedKey {
    long Frame = 0;
    bool Down = true;
    platform::window::Key KeyCode = platform::window::Key::Other;
    int Line = 0;  // in the source; a `key` line's up carries the same line
};

class ScriptedInput {
public:
    /// The pointer id scripted events carry: the first finger's.
    static constexpr int SCRIPT_POINTER_ID = 0;

    static ScriptedInput Parse(std::string_view text, const std::string& source);
    /// Reads and parses a file; a missing file is an error naming the path.
    static ScriptedInput Load(const std::string& path);

    /// The key names a script may use, in the order the error messages list them.
    static constexpr const char* KEY_NAMES =
        "Return, Escape, Space, Up, Down, Left, Right, W, A, S, D";

    /// The pointer actions, in frame order.
    const std::vector<ScriptedAction>& Actions() const { return _actions; }
    /// The key actions, in frame order (a `key` line gives a down and the next frame's up).
    const std::vector<ScriptedKey>& Keys() const { return _keys; }
    /// The key actions of `frame`, in order, as the window's KeyDown / KeyUp events.
    std::vector<platform::window::PlatformEvent> KeyEventsAt(long frame) const;
    /// The actions of `frame`, in file order, as pointer events on a screen of `screenSize`
    /// pixels (Delta is left 0; Input::Inject computes it as for a real finger).
    std::vector<PointerEvent> EventsAt(long frame, core::Vector2 screenSize) const;
    /// Frame of the last action (pointer or key), or -1 for an empty script.
    long LastFrame() const;

private:
    std::vector<ScriptedAction> _actions;
    std::vector<ScriptedKey> _keys;
};

}  // namespace engine::input
