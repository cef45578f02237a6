#pragma once
// CustomButton: a control that raises onClick when pressed.
//
// A primary-button click presses it (other mouse buttons are ignored); submit (key or pad)
// presses it and then shows the pressed state for the colour fade duration before returning
// to the state it is in by then (at once with a zero duration). The wait is counted on the
// scene's update delta, which equals real time because the game never scales time; switching
// the button off drops it. Pressing does nothing while it is not active or not interactable.
#include "engine/ui/events/EventHandlers.h"
#include "ui/controls/CustomSelectable.h"

namespace ui::controls {

class CustomButton : public CustomSelectable,
                     public engine::ui::events::IPointerClickHandler,
                     public engine::ui::events::ISubmitHandler {
public:
    const SimpleEvent& onClick() const { return _onClick; }

    /// Raises onClick when active and interactable.
    void Press();

    void OnPointerClick(engine::ui::events::PointerEventData& e) override;
    void OnSubmit(engine::ui::events::BaseEventData& e) override;

    /// Whether the pressed look of a submit is still showing.
    bool SubmitTransitionPending() const { return _submitPending; }

    static void Describe(engine::assets::TypeBuilder<CustomButton>& type) {
        type.Base<CustomSelectable>();
    }

protected:
    void Update(float deltaTime) override;
    void OnDisable() override;

private:
    SimpleEvent _onClick;
    bool _submitPending = false;
    float _submitElapsed = 0.0f;
};

}  // namespace ui::controls
