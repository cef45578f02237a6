#pragma once
// WindowBase: a window made of an ordered list of controllers.
//
// A concrete window fixes its Name and implements AddControllers as a list of
// AddController calls; the container runs AddControllers once, right after it has
// injected the window (the OnInjected hook). A controller's position in the list is its
// order index: the first controller's view is drawn above the views of the later ones.
//
//   class GameHudWindow : public WindowBase {
//   public:
//       const std::string& Name() const override { return NAME; }
//       void AddControllers() override {
//           AddController<InGameButtonsController>();
//           AddController<TouchpadViewController>();
//       }
//   };
//   container.BindInterfacesAndSelfTo<GameHudWindow>().AsSingle();   // listed as IWindow
//
// A window that needs more injected members redeclares InjectMethod and calls
// WindowBase::Construct(container) from its own Construct.
//
// Windows and controllers are owned by their container; the window shares ownership of
// its controllers so the list stays valid for the window's whole life.
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/di/Container.h"
#include "ui/framework/IUiController.h"
#include "ui/framework/IWindow.h"

namespace ui::framework {

class WindowBase : public Window {
public:
    using InjectMethod = engine::di::Deps<engine::di::Container>;
    using Interfaces = engine::di::Implements<IWindow>;

    /// Field injection: the container the controllers are resolved from.
    void Construct(engine::di::Container& container) { _container = &container; }
    /// Runs the window's AddControllers once, right after injection.
    void OnInjected() { AddControllers(); }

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
    /// Resolves TController from the container and appends it.
    template <class TController>
    void AddController() {
        AddController(ResolveController<TController>());
    }
    /// The same, handing the resolved controller back.
    template <class TController>
    void AddController(std::shared_ptr<IUiController>& uiController) {
        uiController = ResolveController<TController>();
        AddController(uiController);
    }
    /// Appends an already resolved controller (what the resolving forms end in).
    void AddController(std::shared_ptr<IUiController> controller);
    void ProcessState();

    std::vector<std::shared_ptr<IUiController>> _controllers;
    engine::di::Container* _container = nullptr;

private:
    template <class TController>
    std::shared_ptr<IUiController> ResolveController() {
        static_assert(std::is_base_of_v<IUiController, TController>,
                      "AddController<T> needs T to be a controller");
        if (!_container)
            throw std::logic_error(engine::core::ErrorPrefix<WindowBase>() + "Window " + Name() +
                                   " adds controllers before it was injected");
        return _container->Resolve<TController>();
    }
};

}  // namespace ui::framework
