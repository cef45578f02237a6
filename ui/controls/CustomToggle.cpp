/*
 * Keeps an on/off state in step with an optional group. Clicks, submits and the setters all end in
 * Set, which stores the state, lets an active group switch its other members off, and then tells
 * listeners if asked. Enabling and disabling move the toggle in and out of the group's list while
 * _group itself stays.
 */
#include "ui/controls/CustomToggle.h"

#include "ui/controls/CustomToggleGroup.h"

namespace ui::controls {

using engine::ui::events::InputButton;

void CustomToggle::Set(bool value, bool sendCallback) {
    if (_isOn == value)
        return;
    // Stored before the group is asked: when B goes on while A is on, A's own Set(false) finds B
    // on and stays off.
    _isOn = value;
    CustomToggleGroup* g = _group.Get();
    if (g && g->IsActiveAndEnabled() && IsActive()) {
        if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            // Undoes switching off the last toggle that is on, so listeners then hear true.
            _isOn = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    if (sendCallback)
        _onValueChanged.Invoke(_isOn);
}

void CustomToggle::Flip() {
    if (!IsActive() || !IsInteractable())
        return;
    setIsOn(!_isOn);
}

void CustomToggle::OnPointerClick(engine::ui::events::PointerEventData& e) {
    if (e.Button != InputButton::Left)
        return;
    Flip();
}

void CustomToggle::OnSubmit(engine::ui::events::BaseEventData&) {
    Flip();
}

void CustomToggle::SetToggleGroup(CustomToggleGroup* newGroup, bool store) {
    if (CustomToggleGroup* old = _group.Get())
        old->UnregisterToggle(*this);
    if (store)
        _group = newGroup ? newGroup->SelfRef<CustomToggleGroup>() : nullptr;
    if (newGroup && IsActive()) {
        newGroup->RegisterToggle(*this);
        // Must follow registration, as NotifyToggleOn throws for a non-member.
        if (_isOn)
            newGroup->NotifyToggleOn(*this);
    }
}

void CustomToggle::setGroup(CustomToggleGroup* newGroup) {
    SetToggleGroup(newGroup, true);
}

void CustomToggle::OnEnable() {
    CustomSelectable::OnEnable();
    SetToggleGroup(_group.Get(), false);
}

void CustomToggle::OnDisable() {
    SetToggleGroup(nullptr, false);
    CustomSelectable::OnDisable();
}

void CustomToggle::OnDestroy() {
    if (CustomToggleGroup* g = _group.Get())
        g->EnsureValidState();
    CustomSelectable::OnDestroy();
}

}  // namespace ui::controls
