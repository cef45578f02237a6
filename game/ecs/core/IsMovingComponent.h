#pragma once
// The walker is moving right now.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct IsMovingComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
