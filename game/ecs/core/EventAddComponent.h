#pragma once
// Event: T has just been added to this entity.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

template <class T>
struct EventAddComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
