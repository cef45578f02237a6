/*
 * Passes the pad's pointer-down, pointer-up and drag events to the stored callbacks through one
 * helper, which throws when the callback is not set.
 */
#include "game/input/TouchpadView.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace game::input {

namespace {

// Testing first gives an error that names the missing callback through `what`, where calling an
// empty std::function would throw a bare std::bad_function_call.
void Call(const TouchpadView::Action& action, const PointerEventData& eventData, const char* what) {
    if (!action)
        throw std::logic_error(ErrorPrefix<TouchpadView>() + "No " + what +
                               " action is set; the controller initialises the pad first");
    action(eventData);
}

}  // namespace

void TouchpadView::OnPointerDown(PointerEventData& eventData) {
    Call(_pointerDownAction, eventData, "pointer-down");
}

void TouchpadView::OnPointerUp(PointerEventData& eventData) {
    Call(_pointerUpAction, eventData, "pointer-up");
}

void TouchpadView::OnDrag(PointerEventData& eventData) {
    Call(_dragAction, eventData, "drag");
}

}  // namespace game::input
