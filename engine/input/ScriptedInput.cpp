#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine::input {

namespace {

[[noreturn]] void Fail(const std::string& source, int line, const std::string& what) {
    throw std::runtime_error("[ScriptedInput] " + source + ":" + std::to_string(line) + ": " +
                             what);
}

}  // namespace

ScriptedInput ScriptedInput::Parse(std::string_view text, const std::string& source) {
    ScriptedInput script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    bool down = false;
    long lastFrame = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#')
            continue;
        std::istringstream fields(raw);
        std::string frameText, phaseText, xText, yText, extra;
        if (!(fields >> frameText >> phaseText >> xText >> yText))
            Fail(source, lineNo, "expected 'FRAME down|drag|up X Y', got '" + raw + "'");
        if (fields >> extra)
            Fail(source, lineNo, "unexpected text after the position: '" + extra + "'");

        ScriptedAction action;
        action.Line = lineNo;
        std::size_t used = 0;
        try {
            action.Frame = std::stol(frameText, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != frameText.size() || action.Frame < 0)
            Fail(source, lineNo, "frame must be a whole number >= 0, got '" + frameText + "'");
        if (action.Frame < lastFrame)
            Fail(source, lineNo,
                 "frame " + frameText + " comes before frame " + std::to_string(lastFrame));
        lastFrame = action.Frame;

        if (phaseText == "down")
            action.Phase = PointerPhase::Down;
        else if (phaseText == "drag")
            action.Phase = PointerPhase::Drag;
        else if (phaseText == "up")
            action.Phase = PointerPhase::Up;
        else
            Fail(source, lineNo, "unknown action '" + phaseText + "' (down, drag or up)");

        float xy[2] = {0, 0};
        const std::string* texts[2] = {&xText, &yText};
        for (int i = 0; i < 2; ++i) {
            used = 0;
            try {
                xy[i] = std::stof(*texts[i], &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != texts[i]->size() || !std::isfinite(xy[i]) || xy[i] < 0.0f || xy[i] > 1.0f)
                Fail(source, lineNo,
                     std::string(i == 0 ? "X" : "Y") + " must be a number in 0..1, got '" +
                         *texts[i] + "'");
        }
        action.Viewport = {xy[0], xy[1]};

        if (action.Phase == PointerPhase::Down && down)
            Fail(source, lineNo, "down while the finger is already down");
        if (action.Phase != PointerPhase::Down && !down)
            Fail(source, lineNo, phaseText + " without a preceding down");
        down = action.Phase != PointerPhase::Up;
        script._actions.push_back(action);
    }
    return script;
}

ScriptedInput ScriptedInput::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("[ScriptedInput] can't read input file: " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

std::vector<PointerEvent> ScriptedInput::EventsAt(long frame, core::Vector2 screenSize) const {
    auto first = std::lower_bound(_actions.begin(), _actions.end(), frame,
                                  [](const ScriptedAction& a, long f) { return a.Frame < f; });
    std::vector<PointerEvent> events;
    for (auto it = first; it != _actions.end() && it->Frame == frame; ++it)
        events.push_back({SCRIPT_POINTER_ID,
                          it->Phase,
                          {it->Viewport.x * screenSize.x, it->Viewport.y * screenSize.y},
                          {}});
    return events;
}

}  // namespace engine::input
