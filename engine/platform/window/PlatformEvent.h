#pragma once
// PlatformEvent: what the window reports each frame, free of SDL types so input handling can
// be tested without a window. Positions are window pixels with the origin at the BOTTOM-LEFT
// (SDL's top-left y is converted when the event is made).
#include <cstdint>

#include "engine/core/Vector2.h"

namespace engine::platform::window {

enum class PlatformEventKind {
    Quit,           // the window was closed or the process asked to stop
    Resized,        // Size holds the new drawable size in pixels
    MouseDown,      // Button, Position
    MouseUp,        // Button, Position
    MouseMove,      // Position
    FingerDown,     // FingerId, Position
    FingerUp,       // FingerId, Position
    FingerMove,     // FingerId, Position
    KeyDown,        // Key, Repeat
    KeyUp,          // Key
    PadButtonDown,  // PadButton
    PadButtonUp,    // PadButton
    PadAxis,        // PadAxis, AxisValue in [-1, 1]
    PadAdded,       // a game pad was plugged in and opened
    PadRemoved,     // a game pad was unplugged; its buttons and sticks count as let go
    // The app's life on a phone (and its desktop likeness, a window minimised and restored):
    // the system may end an app in the background without a word, so this is the last safe
    // moment to store what must survive.
    WillEnterBackground,
    DidEnterForeground,
};

/// Keys the engine cares about; everything else arrives as Other.
enum class Key { Other, Up, Down, Left, Right, W, A, S, D, Enter, Space, Escape, Backspace, Tab };

enum class PadButton { Other, A, B, X, Y, Back, Start, DPadUp, DPadDown, DPadLeft, DPadRight };

enum class PadAxis { Other, LeftX, LeftY };

enum class MouseButton { Left, Middle, Right, Other };

struct PlatformEvent {
    PlatformEventKind Kind = PlatformEventKind::Quit;
    core::Vector2 Position;  // pixels, bottom-left origin
    core::Vector2 Size;      // Resized only
    MouseButton Button = MouseButton::Left;
    std::int64_t FingerId = 0;
    Key KeyCode = Key::Other;
    bool Repeat = false;
    PadButton Pad = PadButton::Other;
    PadAxis Axis = PadAxis::Other;
    float AxisValue = 0.0f;  // stick: -1 left/down .. 1 right/up (y already points up)
};

}  // namespace engine::platform::window
