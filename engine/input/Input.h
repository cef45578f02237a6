#pragma once
// Input: turns the window's platform events of one frame into pointer events and navigation
// events, and tracks which pointers are down.
//
// The mouse's left button is pointer MOUSE_POINTER_ID; other buttons are ignored. Each finger
// gets the lowest free id from 0 while it touches. A motion becomes a Drag only while its
// pointer is down and only when the position changed. Keys: arrows / WASD move, Enter submits,
// Escape / Backspace cancel (held keys repeat as the OS repeats them). Pad: D-pad and the left
// stick move (the stick fires once each time it leaves the centre), A submits, B and Back
// cancel, Start is the menu button.
//
// Beside those events, Input keeps what is held, for play: Walk() is where the walking keys
// (arrows, WASD) or the left stick point, and IsKeyHeld() answers for single keys (Space holds
// a leap back). Main-thread only.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/input/NavigationEvent.h"
#include "engine/input/PointerEvent.h"
#include "engine/platform/window/PlatformEvent.h"

namespace engine::input {

class Input {
public:
    /// Forgets the previous frame's events (pointer state is kept).
    void BeginFrame();
    void Feed(const platform::window::PlatformEvent& event);
    /// Adds a ready-made pointer event (scripted input), keeping the pointer state consistent.
    void Inject(const PointerEvent& event);

    const std::vector<PointerEvent>& PointerEvents() const { return _pointer; }
    const std::vector<NavigationEvent>& NavigationEvents() const { return _navigation; }
    /// True once a Quit event was fed (stays true).
    bool QuitRequested() const { return _quit; }
    /// True in a frame that was fed WillEnterBackground / DidEnterForeground.
    bool EnteringBackground() const { return _background; }
    bool EnteringForeground() const { return _foreground; }
    /// Last size reported by a Resized event this frame, or (0, 0).
    core::Vector2 ResizedTo() const { return _resized; }

    bool IsPointerDown(int pointerId) const { return _down.count(pointerId) != 0; }

    /// Where the walking controls point, as a stick would: (0, 0) when nothing walks, else a
    /// direction of length up to 1 (x right, y up). Held walking keys win over the stick and
    /// give a full push: one key a unit axis, two neighbouring keys the unit diagonal, opposite
    /// keys cancel. The stick's deflection counts past a dead zone of STICK_DEAD_ZONE and is
    /// rescaled so that the zone's edge is 0 and a full push 1.
    core::Vector2 Walk() const;
    /// True from a key's down until its up (or until its pad / window is let go).
    bool IsKeyHeld(platform::window::Key key) const { return _held.count(key) != 0; }

    static constexpr float STICK_DEAD_ZONE = 0.2f;
    int PointersDown() const { return static_cast<int>(_down.size()); }

private:
    void Press(int id, core::Vector2 pos);
    void Move(int id, core::Vector2 pos);
    void Release(int id, core::Vector2 pos);
    void Navigate(core::Vector2 dir) { _navigation.push_back({NavigationKind::Move, dir}); }
    void StickAxis(bool horizontal, float value);

    std::vector<PointerEvent> _pointer;
    std::vector<NavigationEvent> _navigation;
    std::map<int, core::Vector2> _down;      // pointer id -> last position
    std::map<std::int64_t, int> _fingerIds;  // SDL finger -> pointer id
    std::set<platform::window::Key> _held;
    bool _quit = false;
    bool _background = false;
    bool _foreground = false;
    core::Vector2 _resized;
    float _stickX = 0.0f;
    float _stickY = 0.0f;
    bool _stickOut = false;
};

}  // namespace engine::input
