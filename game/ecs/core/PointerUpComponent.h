#pragma once
// One-frame: the touch ended (screen pixels).
#include "engine/core/Vector2.h"

namespace game::ecs::core {

struct PointerUpComponent {
    engine::core::Vector2 Position;
};

}  // namespace game::ecs::core
