#pragma once
// The enemy is asleep or dead and takes no part in pursuit.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct EcsDisableComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
