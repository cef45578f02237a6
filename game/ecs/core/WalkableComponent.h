#pragma once
// The entity's view shows the idle and walk animations (player and enemies).
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct WalkableComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
