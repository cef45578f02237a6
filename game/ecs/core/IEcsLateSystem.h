#pragma once
// Run systems of a late pass (no such pass exists yet).
#include "engine/ecs/Systems.h"

namespace game::ecs::core {

class IEcsLateSystem : public virtual engine::ecs::IRunSystem {};

}  // namespace game::ecs::core
