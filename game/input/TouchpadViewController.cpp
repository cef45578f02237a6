/*
 * Turns pad events into entities of the world. Initialize stores three callbacks in the view; each
 * picks a screen position and passes it to PressAt, ReleaseAt or DragTo, which make the entity.
 * Devices that bypass the pad enter at those three methods, so both routes share one set of rules.
 */
#include "game/input/TouchpadViewController.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/PointerDownComponent.h"
#include "game/ecs/core/PointerDragComponent.h"
#include "game/ecs/core/PointerUpComponent.h"

using engine::core::ErrorPrefix;

namespace game::input {

namespace {

// The screen position of the pointer's current hit as the event system recorded it; the
// event's own position when the hit is missing (a drag that left every graphic).
engine::core::Vector2 HitPosition(const PointerEventData& eventData) {
    return eventData.PointerCurrentRaycast.IsValid()
               ? eventData.PointerCurrentRaycast.ScreenPosition
               : eventData.Position;
}

}  // namespace

TouchpadViewController::TouchpadViewController(std::shared_ptr<engine::ecs::World> world)
    : _world(std::move(world)) {
    // Checked once here, so the event methods can use _world without a test of their own.
    if (!_world)
        throw std::invalid_argument(ErrorPrefix<TouchpadViewController>() +
                                    "The world is required");
}

// Must run before the first pointer event, since the view throws on a callback that is not set.
// The lambdas hold a plain `this`, so the controller has to live as long as the view may call
// them.
void TouchpadViewController::Initialize() {
    TouchpadView* view = View.Get();
    if (!view)
        throw std::logic_error(ErrorPrefix<TouchpadViewController>() +
                               "There is no touch pad view");
    view->SetDragAction([this](const PointerEventData& e) { OnDragAction(e); });
    view->SetPointerDownAction([this](const PointerEventData& e) { OnPointerDownAction(e); });
    view->SetPointerUpAction([this](const PointerEventData& e) { OnPointerUpAction(e); });
}

void TouchpadViewController::OnPointerDownAction(const PointerEventData& eventData) {
    PressAt(HitPosition(eventData));
}

void TouchpadViewController::OnPointerUpAction(const PointerEventData& eventData) {
    ReleaseAt(HitPosition(eventData));
}

void TouchpadViewController::OnDragAction(const PointerEventData& eventData) {
    DragTo(HitPosition(eventData));
}

// _active starts false, so presses leave no trace until SetActive(true). Each accepted press gets
// an entity of its own; two in one frame do not overwrite each other.
void TouchpadViewController::PressAt(engine::core::Vector2 screen) {
    if (!_active)
        return;
    engine::ecs::Entity entity = _world->NewEntity();
    entity.Get<ecs::core::PointerDownComponent>().Position = screen;
}

void TouchpadViewController::ReleaseAt(engine::core::Vector2 screen) {
    if (!_active)
        return;
    engine::ecs::Entity entity = _world->NewEntity();
    entity.Get<ecs::core::PointerUpComponent>().Position = screen;
}

void TouchpadViewController::DragTo(engine::core::Vector2 screen) {
    engine::ecs::Entity entity = _world->NewEntity();
    entity.Get<ecs::core::PointerDragComponent>().Position = {screen.x, screen.y, 0.0f};
}

// Without a view the answer is an empty set, not an error as in Initialize.
ui::framework::UiElements TouchpadViewController::GetUiElements() const {
    TouchpadView* view = View.Get();
    return view ? view->GetUiElements() : ui::framework::UiElements{};
}

}  // namespace game::input
