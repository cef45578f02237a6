#pragma once
// Marks a destructible obstacle's entity.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct DestructibleBlockComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
