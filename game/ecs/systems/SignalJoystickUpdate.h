#pragma once
// Fired every played frame by the movement system: whether a touch is under way, the screen
// position (pixels) of the joystick's knob and of where the touch began; (0, 0) both when
// nothing is pressed.
#include "engine/core/Vector2.h"

namespace game::ecs::systems {

struct SignalJoystickUpdate {
    bool IsPressed = false;
    engine::core::Vector2 ButtonPosition;
    engine::core::Vector2 OriginPosition;
};

}  // namespace game::ecs::systems
