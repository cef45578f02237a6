/*
 * Turns a frame's platform events into lists of pointer and navigation events, and keeps the state
 * that outlives the frame. BeginFrame empties the lists and the one-frame flags, and Feed and
 * Inject then append, so BeginFrame has to run before the frame's events go in. Mouse, finger and
 * injected input all pass through Press, Move and Release, which share the map of pointers that
 * are down and drop what does not fit it. Held keys and the last stick values stay behind for Walk
 * to combine into a direction.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine::input {

using platform::window::Key;
using platform::window::MouseButton;
using platform::window::PadAxis;
using platform::window::PadButton;
using platform::window::PlatformEvent;
using platform::window::PlatformEventKind;

std::string_view ToString(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Down:
            return "down";
        case PointerPhase::Drag:
            return "drag";
        case PointerPhase::Up:
            return "up";
    }
    // Reached only by a value outside the three enumerators. With no default case in the switch,
    // compilers can warn when a new phase is not handled.
    return "?";
}

namespace {
// The stick counts as pushed past this deflection and as centred again below the second; the
// gap keeps a resting thumb from firing a stream of moves.
constexpr float STICK_PRESS = 0.5f;
constexpr float STICK_RELEASE = 0.25f;
}  // namespace

core::Vector2 Input::Walk() const {
    // Either key of a pair counts once, so Right and D together still give 1, not 2.
    auto held = [this](Key a, Key b) { return IsKeyHeld(a) || IsKeyHeld(b); };
    core::Vector2 keys{float(held(Key::Right, Key::D)) - float(held(Key::Left, Key::A)),
                       float(held(Key::Up, Key::W)) - float(held(Key::Down, Key::S))};
    // One key gives (1, 0); Right with Up gives (1, 1), normalized to about (0.71, 0.71), so
    // diagonals are not faster. Keys that cancel out sum to zero and leave the answer to the
    // stick.
    if (keys.x != 0.0f || keys.y != 0.0f)
        return keys.Normalized();
    core::Vector2 stick{_stickX, _stickY};
    float length = stick.Magnitude();
    // Also keeps a centred stick, whose length is 0, from reaching the division below.
    if (length <= STICK_DEAD_ZONE)
        return {};
    // With a dead zone of 0.2, a stick at (0.6, 0) gives push 0.4 / 0.8 = 0.5 and the result (0.5,
    // 0). The cap matters for corners: (1, 1) has length 1.41 and would otherwise push past 1.
    float push = std::min(1.0f, (length - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE));
    return stick * (push / length);
}

// Pointers that are down, finger ids, held keys, the stick and the quit flag are left alone, so a
// drag or a held key carries on across frames.
void Input::BeginFrame() {
    _pointer.clear();
    _navigation.clear();
    _resized = {};
    _background = false;
    _foreground = false;
}

void Input::Press(int id, core::Vector2 pos) {
    if (_down.count(id))  // a second down without an up: treat the first as lifted here
        Release(id, pos);
    _down[id] = pos;
    _pointer.push_back({id, PointerPhase::Down, pos, {}});
}

void Input::Move(int id, core::Vector2 pos) {
    auto it = _down.find(id);
    // A mouse moving with its button up has no entry in _down and ends here, as does a repeated
    // position.
    if (it == _down.end() || it->second == pos)
        return;
    // Taken before the stored position is overwritten: from (10, 10) to (14, 10) the delta is (4,
    // 0), and the next one counts from (14, 10).
    core::Vector2 delta = pos - it->second;
    it->second = pos;
    _pointer.push_back({id, PointerPhase::Drag, pos, delta});
}

void Input::Release(int id, core::Vector2 pos) {
    auto it = _down.find(id);
    if (it == _down.end())
        return;
    // Not zero when the pointer lifts away from its last reported position, so the deltas of a
    // touch add up to its whole path.
    core::Vector2 delta = pos - it->second;
    _down.erase(it);
    _pointer.push_back({id, PointerPhase::Up, pos, delta});
}

// The event's own Delta is ignored and computed anew from the stored position. A Drag or Up for a
// pointer that is not down adds nothing.
void Input::Inject(const PointerEvent& event) {
    switch (event.Phase) {
        case PointerPhase::Down:
            Press(event.PointerId, event.Position);
            break;
        case PointerPhase::Drag:
            Move(event.PointerId, event.Position);
            break;
        case PointerPhase::Up:
            Release(event.PointerId, event.Position);
            break;
    }
}

void Input::StickAxis(bool horizontal, float value) {
    (horizontal ? _stickX : _stickY) = value;
    // The axes arrive one at a time, so each call judges the newest value of both. The larger axis
    // counts, not the length: (0.4, 0.4) does not fire.
    float mag = std::max(std::fabs(_stickX), std::fabs(_stickY));
    // For x going 0.6, 0.3, 0.6, 0.1, 0.6 only the first and last values fire; 0.3 is not below
    // the release level, so it does not re-arm. Swinging from right to up without centring fires
    // nothing more.
    if (!_stickOut && mag >= STICK_PRESS) {
        _stickOut = true;
        if (std::fabs(_stickX) >= std::fabs(_stickY))
            Navigate({_stickX > 0 ? 1.0f : -1.0f, 0.0f});
        else
            Navigate({0.0f, _stickY > 0 ? 1.0f : -1.0f});
    } else if (_stickOut && mag < STICK_RELEASE) {
        _stickOut = false;
    }
}

void Input::Feed(const PlatformEvent& e) {
    switch (e.Kind) {
        case PlatformEventKind::Quit:
            _quit = true;
            break;
        case PlatformEventKind::WillEnterBackground:
            _background = true;
            break;
        case PlatformEventKind::DidEnterForeground:
            _foreground = true;
            break;
        case PlatformEventKind::Resized:
            _resized = e.Size;
            break;
        case PlatformEventKind::MouseDown:
            if (e.Button == MouseButton::Left)
                Press(MOUSE_POINTER_ID, e.Position);
            break;
        case PlatformEventKind::MouseUp:
            if (e.Button == MouseButton::Left)
                Release(MOUSE_POINTER_ID, e.Position);
            break;
        case PlatformEventKind::MouseMove:
            Move(MOUSE_POINTER_ID, e.Position);
            break;
        case PlatformEventKind::FingerDown: {
            auto known = _fingerIds.find(e.FingerId);
            int id = 0;
            // A finger that is already known keeps its id; Press then closes the earlier touch
            // with an Up before the new Down.
            if (known != _fingerIds.end()) {
                id = known->second;
            } else {
                // The map is ordered by finger, not by pointer id, so the ids in use are collected
                // first. With 0 and 1 in use the new finger gets 2; if 0 has been lifted since, it
                // gets 0.
                std::set<int> used;
                for (const auto& entry : _fingerIds)
                    used.insert(entry.second);
                while (used.count(id))
                    ++id;
                _fingerIds[e.FingerId] = id;
            }
            Press(id, e.Position);
            break;
        }
        case PlatformEventKind::FingerMove: {
            auto it = _fingerIds.find(e.FingerId);
            if (it != _fingerIds.end())
                Move(it->second, e.Position);
            break;
        }
        case PlatformEventKind::FingerUp: {
            auto it = _fingerIds.find(e.FingerId);
            if (it != _fingerIds.end()) {
                Release(it->second, e.Position);
                // Frees the id for the next finger, and comes after Release because that still
                // reads it.
                _fingerIds.erase(it);
            }
            break;
        }
        case PlatformEventKind::KeyDown:
            if (e.KeyCode != Key::Other)
                _held.insert(e.KeyCode);
            switch (e.KeyCode) {
                case Key::Up:
                case Key::W:
                    Navigate({0, 1});
                    break;
                case Key::Down:
                case Key::S:
                    Navigate({0, -1});
                    break;
                case Key::Left:
                case Key::A:
                    Navigate({-1, 0});
                    break;
                case Key::Right:
                case Key::D:
                    Navigate({1, 0});
                    break;
                case Key::Enter:
                    // Holding Enter submits once, whereas the direction keys above navigate again
                    // on each repeat.
                    if (!e.Repeat)
                        _navigation.push_back({NavigationKind::Submit, {}});
                    break;
                case Key::Escape:
                case Key::Backspace:
                    if (!e.Repeat)
                        _navigation.push_back({NavigationKind::Cancel, {}});
                    break;
                default:
                    break;
            }
            break;
        case PlatformEventKind::KeyUp:
            _held.erase(e.KeyCode);
            break;
        case PlatformEventKind::PadButtonDown:
            switch (e.Pad) {
                case PadButton::DPadUp:
                    Navigate({0, 1});
                    break;
                case PadButton::DPadDown:
                    Navigate({0, -1});
                    break;
                case PadButton::DPadLeft:
                    Navigate({-1, 0});
                    break;
                case PadButton::DPadRight:
                    Navigate({1, 0});
                    break;
                case PadButton::A:
                    _navigation.push_back({NavigationKind::Submit, {}});
                    break;
                case PadButton::B:
                case PadButton::Back:
                    _navigation.push_back({NavigationKind::Cancel, {}});
                    break;
                case PadButton::Start:
                    _navigation.push_back({NavigationKind::Menu, {}});
                    break;
                default:
                    break;
            }
            break;
        case PlatformEventKind::PadButtonUp:
            break;
        case PlatformEventKind::PadAxis:
            if (e.Axis == PadAxis::LeftX)
                StickAxis(true, e.AxisValue);
            else if (e.Axis == PadAxis::LeftY)
                StickAxis(false, e.AxisValue);
            break;
        case PlatformEventKind::PadAdded:
            break;
        case PlatformEventKind::PadRemoved:
            // A pad pulled out mid-walk sends no centred stick; without this the walk would
            // go on. With several pads the others send their stick again when it moves.
            StickAxis(true, 0.0f);
            // The first call may leave _stickOut set because of the old Y; this one brings both
            // axes to zero and re-arms the stick. Neither fires a move, since a deflection at the
            // press level has already set _stickOut.
            StickAxis(false, 0.0f);
            break;
    }
}

}  // namespace engine::input
