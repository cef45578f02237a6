#pragma once
// CustomToggle: an on/off control, optionally one of a CustomToggleGroup.
//
// A primary-button click or a submit flips it while active and interactable. Setting isOn to
// the value it has does nothing; otherwise the value is stored and, when the toggle is active
// in an active, enabled group, turning it on (or turning off the group's last toggle that may
// not be switched off) keeps it on and switches the group's other toggles off. onValueChanged
// then reports the value, except through SetIsOnWithoutNotify.
//
// Group membership follows activation: an enabled toggle is registered with its group, a
// disabled one is not (it keeps `group`), and a destroyed one makes its group check its state.
// It has no check-mark graphic of its own: listeners of onValueChanged show the state.
#include "engine/core/Ref.h"
#include "engine/ui/events/EventHandlers.h"
#include "ui/controls/CustomSelectable.h"

namespace ui::controls {

class CustomToggleGroup;

class CustomToggle : public CustomSelectable,
                     public engine::ui::events::IPointerClickHandler,
                     public engine::ui::events::ISubmitHandler {
public:
    bool isOn() const { return _isOn; }
    void setIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    CustomToggleGroup* group() const { return _group.Get(); }
    /// Leaves the old group, joins the new one (nullptr: none) when active, and claims the
    /// "on" place in it when on and active.
    void setGroup(CustomToggleGroup* newGroup);

    const ValueEvent<bool>& onValueChanged() const { return _onValueChanged; }

    void OnPointerClick(engine::ui::events::PointerEventData& e) override;
    void OnSubmit(engine::ui::events::BaseEventData& e) override;

    static void Describe(engine::assets::TypeBuilder<CustomToggle>& type) {
        type.Base<CustomSelectable>()
            .Field("_group", &CustomToggle::_group)
            .Field("_isOn", &CustomToggle::_isOn);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool value, bool sendCallback);
    void Flip();
    // Leaves the current group's list; joins `newGroup` (storing it when `store`).
    void SetToggleGroup(CustomToggleGroup* newGroup, bool store);

    engine::core::Ref<CustomToggleGroup> _group;
    bool _isOn = false;
    ValueEvent<bool> _onValueChanged;
};

}  // namespace ui::controls
