#pragma once
// Input: turns the window's platform events of one frame into pointer events and navigation
// events, and tracks which pointers are down.
//
// The mouse's left button is pointer MOUSE_POINTER_ID; other buttons are ignored. Each finger
// gets the lowest free id from 0 while it touches. A motion becomes a Drag only while its
// pointer is down and only when the position changed. Keys: arrows / WASD move, Enter / Space
// submit, Escape / Backspace cancel (held keys repeat as the OS repeats them). Pad: D-pad and
// the left stick move (the stick fires once each time it leaves the centre), A submits, B and
// Back cancel. Main-thread only.
#include <cstdint>
#include <map>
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
    /// Last size reported by a Resized event this frame, or (0, 0).
    core::Vector2 ResizedTo() const { return _resized; }

    bool IsPointerDown(int pointerId) const { return _down.count(pointerId) != 0; }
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
    bool _quit = false;
    core::Vector2 _resized;
    float _stickX = 0.0f;
    float _stickY = 0.0f;
    bool _stickOut = false;
};

}  // namespace engine::input
