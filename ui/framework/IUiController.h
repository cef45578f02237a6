#pragma once
// The contract of a controller: one view, driven only through SetState / Back /
// ProcessState by the window that owns the controller.
#include "ui/framework/IUiElement.h"
#include "ui/framework/UiControllerState.h"

namespace ui::framework {

class IUiController {
public:
    virtual ~IUiController() = default;
    virtual bool IsActive() const = 0;
    virtual bool InFocus() const = 0;
    /// Records a new state; nothing visible happens until ProcessState.
    virtual void SetState(const UiControllerState& state) = 0;
    /// Reorders the view when the current state is active.
    virtual void ProcessStateOrder() = 0;
    /// Shows, hides and focuses the view to match the current state.
    virtual void ProcessState() = 0;
    /// Undoes exactly one earlier SetState.
    virtual void Back() = 0;
    virtual UiElements GetUiElements() const = 0;
};

/// A controller that may refuse a back request while its window is on top.
class ICheckWindowBack {
public:
    virtual ~ICheckWindowBack() = default;
    virtual bool HasBack() const = 0;
};

}  // namespace ui::framework
