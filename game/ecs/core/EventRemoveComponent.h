#pragma once
// Event: T has just been removed from this entity.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

template <class T>
struct EventRemoveComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
