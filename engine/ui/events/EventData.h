#pragma once
// The data handed to UI event handlers.
#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/GraphicRaycaster.h"

namespace engine::ui::events {

class EventSystem;

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system) : _system(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* GetEventSystem() const { return _system; }
    /// A handler marks the event used to tell later code it was taken care of.
    void Use() { _used = true; }
    bool Used() const { return _used; }
    void Reset() { _used = false; }

private:
    EventSystem* _system;
    bool _used = false;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

/// One pointer's state, kept by the event system from press to release. Object pointers are
/// valid during the handler call only (the event system re-checks them every frame).
class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int PointerId = 0;
    InputButton Button = InputButton::Left;
    core::Vector2 Position;       // screen pixels, bottom-left origin
    core::Vector2 Delta;          // since the previous event of this pointer
    core::Vector2 PressPosition;  // where the current press began
    canvas::RaycastResult PointerCurrentRaycast;
    canvas::RaycastResult PointerPressRaycast;
    scene::GameObject* PointerEnter = nullptr;     // the object the pointer is over
    scene::GameObject* PointerPress = nullptr;     // the press handler of the current press
    scene::GameObject* RawPointerPress = nullptr;  // the object pressed, handler or not
    scene::GameObject* PointerDrag = nullptr;      // the drag handler of the current press
    bool EligibleForClick = false;
    bool Dragging = false;
    /// Handlers of the potential-drag event may turn the threshold off for their drag.
    bool UseDragThreshold = true;
    int ClickCount = 0;
    float ClickTime = 0.0f;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    core::Vector2 MoveVector;
    MoveDirection MoveDir = MoveDirection::None;
};

}  // namespace engine::ui::events
