#pragma once
// TouchpadView: the invisible pad of the heads-up windows. It sits on a raycast-target graphic
// of a canvas, receives the UI event system's pointer-down, drag and pointer-up events, and
// hands each to the callback its controller stored. An event that arrives before the callbacks
// are set is an error (std::logic_error): the controller must initialise the pad first.
#include <functional>

#include "engine/ui/events/EventHandlers.h"
#include "ui/framework/UiView.h"

namespace game::input {

/// What the pad gets for each event; PointerCurrentRaycast.ScreenPosition is the pointer's
/// current hit in screen pixels (origin bottom-left).
using PointerEventData = engine::ui::events::PointerEventData;

class TouchpadView : public ui::framework::UiView,
                     public engine::ui::events::IPointerDownHandler,
                     public engine::ui::events::IPointerUpHandler,
                     public engine::ui::events::IDragHandler {
public:
    using Action = std::function<void(const PointerEventData&)>;

    void SetDragAction(Action action) { _dragAction = std::move(action); }
    void SetPointerDownAction(Action action) { _pointerDownAction = std::move(action); }
    void SetPointerUpAction(Action action) { _pointerUpAction = std::move(action); }

    // The event system's handlers.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    static void Describe(engine::assets::TypeBuilder<TouchpadView>& type) {
        type.Base<ui::framework::UiView>();
    }

private:
    Action _dragAction;
    Action _pointerDownAction;
    Action _pointerUpAction;
};

}  // namespace game::input
