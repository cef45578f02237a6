#pragma once
// Marks the player's entity.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct PlayerComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
