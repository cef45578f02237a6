#pragma once
// Declared for completeness; no system uses it.
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace game::ecs::core {

struct RemapPointComponent {
    engine::core::Vector2 Input;
    engine::core::Vector3 ModelPos;
};

}  // namespace game::ecs::core
