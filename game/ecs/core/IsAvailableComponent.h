#pragma once
// Availability flag whose arrival and departure are announced by EventAddComponent /
// EventRemoveComponent.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct IsAvailableComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
