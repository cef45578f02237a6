#pragma once
// The interfaces a component implements to receive UI events. The event system delivers an
// event to the first component of the target object, or of its nearest ancestor, that
// implements the interface (ExecuteHierarchy), except where noted.
#include "engine/scene/GameObject.h"
#include "engine/ui/events/EventData.h"

namespace engine::ui::events {

struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
/// Sent to the drag handler when a press starts, before any drag (it may clear the threshold).
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect(BaseEventData& e) = 0;
};
struct IMoveHandler : virtual IEventSystemHandler {
    virtual void OnMove(AxisEventData& e) = 0;
};
struct ISubmitHandler : virtual IEventSystemHandler {
    virtual void OnSubmit(BaseEventData& e) = 0;
};
struct ICancelHandler : virtual IEventSystemHandler {
    virtual void OnCancel(BaseEventData& e) = 0;
};

namespace ExecuteEvents {

/// The first enabled component of `object` implementing H, or nullptr.
template <class H>
H* HandlerOn(const scene::GameObject* object) {
    if (!object || !object->ActiveInHierarchy())
        return nullptr;
    for (scene::Component* c : object->Components())
        if (auto* h = dynamic_cast<H*>(c); h && c->IsActiveAndEnabled())
            return h;
    return nullptr;
}

/// The object itself or its nearest ancestor that has an H handler, or nullptr.
template <class H>
scene::GameObject* GetEventHandler(scene::GameObject* object) {
    for (scene::GameObject* o = object; o;
         o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetGameObject() : nullptr)
        if (HandlerOn<H>(o))
            return o;
    return nullptr;
}

/// Calls `call(handler)` on every enabled H of `object`; true when there was one.
template <class H, class F>
bool Execute(scene::GameObject* object, F&& call) {
    if (!object || !object->ActiveInHierarchy())
        return false;
    bool any = false;
    for (scene::Component* c : object->Components())
        if (auto* h = dynamic_cast<H*>(c); h && c->IsActiveAndEnabled()) {
            any = true;
            call(*h);
        }
    return any;
}

/// Executes on the nearest object of the chain that handles H; returns that object or nullptr.
template <class H, class F>
scene::GameObject* ExecuteHierarchy(scene::GameObject* object, F&& call) {
    scene::GameObject* target = GetEventHandler<H>(object);
    if (target)
        Execute<H>(target, call);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine::ui::events
