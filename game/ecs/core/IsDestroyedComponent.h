#pragma once
// Event: destroy the entity and its view now.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct IsDestroyedComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
