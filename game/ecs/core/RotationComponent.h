#pragma once
// World rotation imposed on the view every frame (identity when just added).
#include "engine/core/Quaternion.h"

namespace game::ecs::core {

struct RotationComponent {
    engine::core::Quaternion Value;
};

}  // namespace game::ecs::core
