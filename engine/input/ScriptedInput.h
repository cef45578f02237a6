#pragma once
// ScriptedInput: a pointer script for tests, demos and bots.
//
// One action per line: `FRAME down|drag|up X Y`. FRAME is the frame number (0 = first frame,
// never decreasing down the file); X and Y are viewport units, 0..1 from the bottom-left of
// the screen. Blank lines and lines starting with '#' are skipped. The script describes one
// finger, so a drag or up needs a preceding down and a down needs the previous touch lifted.
// Parse errors throw std::runtime_error "[ScriptedInput] <source>:<line>: <what>".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/PointerEvent.h"

namespace engine::input {

struct ScriptedAction {
    long Frame = 0;
    PointerPhase Phase = PointerPhase::Down;
    core::Vector2 Viewport;  // 0..1, origin bottom-left
    int Line = 0;            // in the source, for messages
};

class ScriptedInput {
public:
    /// The pointer id scripted events carry: the first finger's.
    static constexpr int SCRIPT_POINTER_ID = 0;

    static ScriptedInput Parse(std::string_view text, const std::string& source);
    /// Reads and parses a file; a missing file is an error naming the path.
    static ScriptedInput Load(const std::string& path);

    const std::vector<ScriptedAction>& Actions() const { return _actions; }
    /// The actions of `frame`, in file order, as pointer events on a screen of `screenSize`
    /// pixels (Delta is left 0; Input::Inject computes it as for a real finger).
    std::vector<PointerEvent> EventsAt(long frame, core::Vector2 screenSize) const;
    /// Frame of the last action, or -1 for an empty script.
    long LastFrame() const { return _actions.empty() ? -1 : _actions.back().Frame; }

private:
    std::vector<ScriptedAction> _actions;
};

}  // namespace engine::input
