#pragma once
// The aid kit can still be picked up.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct PickupableComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
