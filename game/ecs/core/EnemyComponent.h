#pragma once
// Marks an enemy's entity.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct EnemyComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
