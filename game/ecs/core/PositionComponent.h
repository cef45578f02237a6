#pragma once
// World position imposed on the view every frame.
#include "engine/core/Vector3.h"

namespace game::ecs::core {

struct PositionComponent {
    engine::core::Vector3 Value;
};

}  // namespace game::ecs::core
