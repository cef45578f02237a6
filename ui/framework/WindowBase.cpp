/*
 * Passes a window's state changes on to its ordered controllers. Both a new state and a back
 * request first update the record of every controller, and only then is the result applied to the
 * views. Each window state adds one record per controller, so a single Back on each undoes it.
 */
#include "ui/framework/WindowBase.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace ui::framework {

void WindowBase::SetState(const UiWindowState& state) {
    for (std::size_t i = 0; i < _controllers.size(); ++i)
        _controllers[i]->SetState(
            UiControllerState(state.IsActive, state.InFocus, static_cast<std::int32_t>(i)));
    ProcessState();
}

void WindowBase::ProcessState() {
    // Ordering needs its own full pass, so that no view appears or takes focus while its siblings
    // are still in the old order.
    for (auto& controller : _controllers)
        controller->ProcessStateOrder();
    for (auto& controller : _controllers)
        controller->ProcessState();
}

void WindowBase::Back() {
    for (auto& controller : _controllers)
        controller->Back();
    ProcessState();
}

bool WindowBase::HasBack() const {
    // Controllers that don't implement ICheckWindowBack have no say, so a window without such
    // controllers can go back.
    for (const auto& controller : _controllers)
        if (auto* check = dynamic_cast<const ICheckWindowBack*>(controller.get()))
            if (!check->HasBack())
                return false;
    return true;
}

UiElements WindowBase::GetUiElements() const {
    UiElements all;
    for (const auto& controller : _controllers) {
        UiElements part = controller->GetUiElements();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

void WindowBase::AddController(std::shared_ptr<IUiController> controller) {
    if (!controller)
        throw std::invalid_argument(ErrorPrefix<WindowBase>() +
                                    "Can't add an empty controller to window " + Name());
    _controllers.push_back(std::move(controller));
}

}  // namespace ui::framework
