#pragma once
// The contract of a window and the markers a window may carry. The window stack asks for
// the markers with dynamic_cast, so a window opts in just by deriving from them.
#include <string>

#include "ui/framework/IUiElement.h"
#include "ui/framework/UiWindowState.h"

namespace ui::framework {

class IWindow {
public:
    virtual ~IWindow() = default;
    /// Fixed per window class; open requests by name compare it exactly.
    virtual const std::string& Name() const = 0;
    virtual void SetState(const UiWindowState& state) = 0;
    /// Undoes the last state the window received.
    virtual void Back() = 0;
    virtual UiElements GetUiElements() const = 0;
};

/// The window is a pop-up: it never becomes the layer's current window.
class IPopUp {
public:
    virtual ~IPopUp() = default;
};

/// The window stays visible (unfocused) when another window opens over it.
class INoneHidden {
public:
    virtual ~INoneHidden() = default;
};

/// A back request is refused while the window is on top.
class INoneBack {
public:
    virtual ~INoneBack() = default;
};

/// Abstract base every window derives from (through WindowBase).
class Window : public IWindow {};

}  // namespace ui::framework
