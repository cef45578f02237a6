#pragma once
// The ball's entity; Direction is the horizontal launch direction recorded on release.
#include "engine/core/Vector3.h"

namespace game::ecs::core {

struct BallComponent {
    engine::core::Vector3 Direction;
};

}  // namespace game::ecs::core
