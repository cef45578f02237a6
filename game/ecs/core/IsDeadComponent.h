#pragma once
// The player has died.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct IsDeadComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
