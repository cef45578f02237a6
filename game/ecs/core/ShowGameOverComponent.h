#pragma once
// Declared for completeness; no system uses it.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct ShowGameOverComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
