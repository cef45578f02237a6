#pragma once
// Marks a distance trigger's entity.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct DistanceTriggerComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
