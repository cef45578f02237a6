#pragma once
// Event: save the live level.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct SaveGameEventComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
