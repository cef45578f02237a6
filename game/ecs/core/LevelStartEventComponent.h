#pragma once
// Event on the player: start the level.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct LevelStartEventComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
