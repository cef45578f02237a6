#pragma once
// The player cannot be hit.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct InvincibleComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
