#pragma once
// One-frame: a touch began on the touch pad (screen pixels).
#include "engine/core/Vector2.h"

namespace game::ecs::core {

struct PointerDownComponent {
    engine::core::Vector2 Position;
};

}  // namespace game::ecs::core
