#pragma once
// UiController<T>: the state machine between a window and one view of type T.
//
// The window pushes states with SetState and undoes them with Back; every Back undoes
// exactly one earlier SetState, which is what lets the window stack restore the look of
// uncovered windows. Nothing visible happens until ProcessState: the window reorders all
// its views (ProcessStateOrder) before showing or hiding any of them.
//
// View is injected (kept as a weak reference: a view destroyed with its scene is skipped;
// T offers Watch(), as every scene component does). Only the controller changes IsActive /
// InFocus. Concrete controllers override the hooks OnShow, OnHide and OnHasFocus; one that
// needs more injected members redeclares InjectMethod with T first and calls
// UiController<T>::Construct(view) from its own Construct.
#include <concepts>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/di/Deps.h"
#include "ui/framework/IUiController.h"
#include "ui/framework/IUiView.h"

namespace ui::framework {

template <class T>
requires std::derived_from<T, IUiView>
class UiController : public IUiController {
public:
    using ViewType = T;
    using InjectMethod = engine::di::Deps<T>;

    /// The controller's view, set by injection (or by hand in tests).
    engine::core::Ref<T> View;

    /// Field injection of the view.
    void Construct(std::shared_ptr<T> view) {
        View = view ? engine::core::Ref<T>(view.get(), view->Watch()) : engine::core::Ref<T>();
    }

    bool IsActive() const override { return _isActive; }
    bool InFocus() const override { return _inFocus; }

    void SetState(const UiControllerState& state) override {
        _currentState = state;
        _states.push_back(state);
    }

    void ProcessStateOrder() override {
        if (_currentState && _currentState->IsActive)
            SetOrder(_currentState->Order);
    }

    void ProcessState() override {
        // Before the first SetState the state is the default one: inactive and unfocused,
        // which matches the starting flags, so nothing happens.
        const UiControllerState& state = _currentState ? *_currentState : _defaultState;
        if (_isActive != state.IsActive) {
            _isActive = state.IsActive;
            if (_isActive)
                Show();
            else
                Hide();
        }
        if (_inFocus != state.InFocus) {
            _inFocus = state.InFocus;
            OnHasFocus(_inFocus);
        }
    }

    void Back() override {
        if (!_states.empty())
            _states.pop_back();
        if (!_states.empty()) {
            UiControllerState previous = _states.back();
            _states.pop_back();
            SetState(previous);
        } else {
            _currentState = _defaultState;
        }
    }

    UiElements GetUiElements() const override {
        if (auto* view = View.Get())
            return view->GetUiElements();
        return {};
    }

    /// How many states are recorded (each waits for one Back).
    std::size_t StateDepth() const { return _states.size(); }

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnHasFocus(bool inFocus) { (void)inFocus; }

    void Show() {
        if (auto* view = View.Get())
            view->Show();
        OnShow();
    }

    void Hide() {
        if (auto* view = View.Get())
            view->Hide();
        OnHide();
    }

    void SetOrder(int index) {
        if (auto* view = View.Get())
            view->SetOrder(index);
    }

private:
    std::vector<UiControllerState> _states;
    UiControllerState _defaultState{false, false, 0};
    std::optional<UiControllerState> _currentState;
    bool _isActive = false;
    bool _inFocus = false;
};

}  // namespace ui::framework
