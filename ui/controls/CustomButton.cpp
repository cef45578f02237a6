#include "ui/controls/CustomButton.h"

namespace ui::controls {

using engine::ui::events::InputButton;
using engine::ui::events::SelectionState;

void CustomButton::Press() {
    if (!IsActive() || !IsInteractable())
        return;
    _onClick.Invoke();
}

void CustomButton::OnPointerClick(engine::ui::events::PointerEventData& e) {
    if (e.Button != InputButton::Left)
        return;
    Press();
}

void CustomButton::OnSubmit(engine::ui::events::BaseEventData&) {
    Press();
    // A click handler may have switched the button off or made it non-interactable.
    if (!IsActive() || !IsInteractable())
        return;
    DoStateTransition(SelectionState::Pressed, false);
    _submitElapsed = 0.0f;
    _submitPending = Colors().FadeDuration > 0.0f;
    if (!_submitPending)
        DoStateTransition(CurrentSelectionState(), false);
}

void CustomButton::Update(float deltaTime) {
    CustomSelectable::Update(deltaTime);
    if (!_submitPending)
        return;
    _submitElapsed += deltaTime;
    if (_submitElapsed < Colors().FadeDuration)
        return;
    _submitPending = false;
    DoStateTransition(CurrentSelectionState(), false);
}

void CustomButton::OnDisable() {
    // The pending step belongs to this activation; the base clears the look.
    _submitPending = false;
    CustomSelectable::OnDisable();
}

}  // namespace ui::controls
