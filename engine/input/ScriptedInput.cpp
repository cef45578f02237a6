/*
 * Parses a text script into pointer actions and key actions, then hands them out frame by frame.
 * Parse checks each line against the state left by the lines before it, so a script that loads has
 * frames in order and touches that pair up. Both lists end up sorted by frame, which the binary
 * searches in EventsAt and KeyEventsAt and the use of the last element in LastFrame rely on. Load
 * only adds the file reading and passes the path on as the name used in error messages.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace engine::input {

namespace {

// Being noreturn, it lets Parse go on after a failed check as if the check had passed.
[[noreturn]] void Fail(const std::string& source, int line, const std::string& what) {
    throw std::runtime_error(ErrorPrefix<ScriptedInput>() + source + ":" + std::to_string(line) +
                             ": " + what);
}

using platform::window::Key;

bool KeyByName(const std::string& name, Key& key) {
    // The names match exactly, with case. A name added here belongs in KEY_NAMES too, since the
    // unknown-key message prints that list.
    static const std::pair<const char*, Key> NAMES[] = {
        {"Return", Key::Enter}, {"Escape", Key::Escape}, {"Space", Key::Space}, {"Up", Key::Up},
        {"Down", Key::Down},    {"Left", Key::Left},     {"Right", Key::Right}, {"W", Key::W},
        {"A", Key::A},          {"S", Key::S},           {"D", Key::D},
    };
    for (const auto& [text, value] : NAMES)
        if (name == text) {
            key = value;
            return true;
        }
    // The caller's key is left untouched when nothing matches.
    return false;
}

}  // namespace

long ScriptedInput::LastFrame() const {
    // Reads only the last elements, as both lists are in frame order. The up of a `key` line
    // counts: a script of just `5 key W` ends at frame 6.
    long last = _actions.empty() ? -1 : _actions.back().Frame;
    return _keys.empty() ? last : std::max(last, _keys.back().Frame);
}

std::vector<platform::window::PlatformEvent> ScriptedInput::KeyEventsAt(long frame) const {
    // Finds the first key action not before the frame. If the frame has none, the loop stops at
    // once and the result is empty.
    auto first = std::lower_bound(_keys.begin(), _keys.end(), frame,
                                  [](const ScriptedKey& k, long f) { return k.Frame < f; });
    std::vector<platform::window::PlatformEvent> events;
    for (auto it = first; it != _keys.end() && it->Frame == frame; ++it) {
        platform::window::PlatformEvent e;
        e.Kind = it->Down ? platform::window::PlatformEventKind::KeyDown
                          : platform::window::PlatformEventKind::KeyUp;
        e.KeyCode = it->KeyCode;
        events.push_back(e);
    }
    return events;
}

ScriptedInput ScriptedInput::Parse(std::string_view text, const std::string& source) {
    ScriptedInput script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    bool down = false;
    long lastFrame = 0;
    // Separate from `down`, which follows the finger: keys and touches may overlap freely and
    // share only the frame order.
    std::map<Key, long> held;  // key -> frame of its automatic up (-1: until a keyup)
    // The automatic ups due by `frame` come first in it, before the lines written for it.
    auto releaseDue = [&](long frame) {
        for (auto it = held.begin(); it != held.end();) {
            // After `5 key A` the entry is 6, so a line for frame 5 still finds A down, while one
            // for frame 6 may press it again. An entry of -1 is skipped and waits for its keyup.
            if (it->second >= 0 && it->second <= frame) {
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // getline strips only the newline, so a file with Windows line ends would keep a carriage
        // return on each line.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#')
            continue;
        std::istringstream fields(raw);
        std::string frameText, phaseText, xText, yText, extra;
        fields >> frameText >> phaseText;
        const bool keyLine = phaseText == "keydown" || phaseText == "keyup" || phaseText == "key";
        if (keyLine) {
            if (!(fields >> xText))
                Fail(source, lineNo, "expected 'FRAME keydown|keyup|key NAME', got '" + raw + "'");
        } else if (!(fields >> xText >> yText)) {
            Fail(source, lineNo, "expected 'FRAME down|drag|up X Y', got '" + raw + "'");
        }
        // Catches a third coordinate or a second key name. A trailing `# note` fails here as well,
        // because comments need a line of their own.
        if (fields >> extra)
            Fail(source, lineNo,
                 std::string("unexpected text after the ") + (keyLine ? "key" : "position") +
                     ": '" + extra + "'");

        ScriptedAction action;
        action.Line = lineNo;
        std::size_t used = 0;
        try {
            action.Frame = std::stol(frameText, &used);
        } catch (const std::exception&) {
            // Zero never equals the size of the text, which is not empty here, so a failed
            // conversion falls into the same error as a partly read one such as `12x`.
            used = 0;
        }
        if (used != frameText.size() || action.Frame < 0)
            Fail(source, lineNo, "frame must be a whole number >= 0, got '" + frameText + "'");
        // Equal frames are allowed, and key and pointer lines are checked against one common
        // frame. This also keeps _actions sorted without a sort.
        if (action.Frame < lastFrame)
            Fail(source, lineNo,
                 "frame " + frameText + " comes before frame " + std::to_string(lastFrame));
        lastFrame = action.Frame;

        if (keyLine) {
            Key key = Key::Other;
            if (!KeyByName(xText, key))
                Fail(source, lineNo,
                     "unknown key '" + xText + "' (one of " + std::string(KEY_NAMES) + ")");
            // Must run before the isDown test, or a key whose automatic up is already due would
            // still count as down.
            releaseDue(action.Frame);
            const bool isDown = held.count(key) != 0;
            if (phaseText == "keyup") {
                if (!isDown)
                    Fail(source, lineNo, "keyup " + xText + " while it is not down");
                held.erase(key);
                script._keys.push_back({action.Frame, false, key, lineNo});
                continue;
            }
            if (isDown)
                Fail(source, lineNo, phaseText + " " + xText + " while it is already down");
            script._keys.push_back({action.Frame, true, key, lineNo});
            if (phaseText == "key") {
                held[key] = action.Frame + 1;
                // Stored right away, so it can precede entries of an earlier frame until the sort
                // at the end.
                script._keys.push_back({action.Frame + 1, false, key, lineNo});
            } else {
                held[key] = -1;
            }
            continue;
        }

        if (phaseText == "down")
            action.Phase = PointerPhase::Down;
        else if (phaseText == "drag")
            action.Phase = PointerPhase::Drag;
        else if (phaseText == "up")
            action.Phase = PointerPhase::Up;
        else
            Fail(source, lineNo,
                 "unknown action '" + phaseText + "' (down, drag, up, keydown, keyup or key)");

        float xy[2] = {0, 0};
        const std::string* texts[2] = {&xText, &yText};
        for (int i = 0; i < 2; ++i) {
            used = 0;
            try {
                xy[i] = std::stof(*texts[i], &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The used count rejects trailing text such as `0.5px`, and the finite test rejects
            // `nan`, which both range comparisons would let through.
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
        // A drag keeps the finger down, and only an up lifts it. A script may end with the finger
        // still down.
        down = action.Phase != PointerPhase::Up;
        script._actions.push_back(action);
    }
    // A `key` line's up lands on the next frame, after lines that may follow for that frame.
    std::stable_sort(script._keys.begin(), script._keys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.Frame < b.Frame; });
    // The sort has to be stable. `5 key A`, `5 keydown W`, `6 keydown A` store frames 5, 6, 5, 6
    // and come out as A down, W down, A up, A down; swapping the last two would leave A up.
    return script;
}

ScriptedInput ScriptedInput::Load(const std::string& path) {
    if (!platform::files::Files::Exists(path))
        throw std::runtime_error(ErrorPrefix<ScriptedInput>() + "can't read input file: " + path);
    std::string text;
    try {
        text = platform::files::Files::ReadAll(path);
    } catch (const platform::files::FileError& e) {
        // Rethrown as the same type and prefix as the other script errors, so callers need only
        // one handler. Parse runs outside the try, and its messages already carry source and line.
        throw std::runtime_error(ErrorPrefix<ScriptedInput>() + "can't read input file: " + path +
                                 ": " + e.what());
    }
    return Parse(text, path);
}

// Scales by the size passed in, so one script fits different screens: X 0.5 on a width of 800
// becomes pixel 400.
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
