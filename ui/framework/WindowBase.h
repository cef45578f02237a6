#pragma once
// WindowBase: a window made of an ordered list of controllers.
//
// A concrete window fixes its Name and implements AddControllers as a list of
// AddController calls; the container runs AddControllers once, right after it has
// injected the window. A controller's position in the list is its order index: the first
// controller's view is drawn above the views of the later ones.
//
// Windows and controllers are owned by their container; the window shares ownership of
// its controllers so the list stays valid for the window's whole life.
#include <memory>
#include <vector>

#include "ui/framework/IUiController.h"
#include "ui/framework/IWindow.h"

namespace ui::framework {

class WindowBase : public Window {
public:
    /// Each controller at index i receives (state.IsActive, state.InFocus, i); then every
    /// view is reordered and only then shown, hidden or focused.
    void SetState(const UiWindowState& state) override;
    /// Every controller undoes its last state, then the result is applied.
    void Back() override;
    /// False as soon as a controller that checks back requests refuses; true otherwise.
    bool HasBack() const;
    /// Every controller's elements, in controller order.
    UiElements GetUiElements() const override;

    /// The injection hook: adds the window's controllers. Called once by the container.
    virtual void AddControllers() = 0;

    const std::vector<std::shared_ptr<IUiController>>& Controllers() const { return _controllers; }

protected:
    /// Appends an already resolved controller (what the resolving forms end in).
    void AddController(std::shared_ptr<IUiController> controller);
    void ProcessState();

    std::vector<std::shared_ptr<IUiController>> _controllers;
};

}  // namespace ui::framework
