#pragma once
// One-frame: the touch moved (screen pixels in x and y, z = 0).
#include "engine/core/Vector3.h"

namespace game::ecs::core {

struct PointerDragComponent {
    engine::core::Vector3 Position;
};

}  // namespace game::ecs::core
