#pragma once
// TouchpadView: the invisible pad of the heads-up windows that receives pointer-down, drag and
// pointer-up events and hands each to the callback its controller stored. An event that arrives
// before the callbacks are set is an error (std::logic_error).
#include <functional>

#include "engine/input/PointerEvent.h"
#include "ui/framework/UiView.h"

namespace game::input {

/// What the pad gets for each event: the pointer's screen position (pixels, origin
/// bottom-left) as recorded for that event.
using PointerEventData = engine::input::PointerEvent;

class TouchpadView : public ui::framework::UiView {
public:
    using Action = std::function<void(const PointerEventData&)>;

    void SetDragAction(Action action) { _dragAction = std::move(action); }
    void SetPointerDownAction(Action action) { _pointerDownAction = std::move(action); }
    void SetPointerUpAction(Action action) { _pointerUpAction = std::move(action); }

    // The event system's handlers.
    void OnPointerDown(const PointerEventData& eventData);
    void OnPointerUp(const PointerEventData& eventData);
    void OnDrag(const PointerEventData& eventData);

    static void Describe(engine::assets::TypeBuilder<TouchpadView>& type) {
        type.Base<ui::framework::UiView>();
    }

private:
    Action _dragAction;
    Action _pointerDownAction;
    Action _pointerUpAction;
};

}  // namespace game::input
