#pragma once
// Run systems of a fixed-step pass (no such pass exists yet).
#include "engine/ecs/Systems.h"

namespace game::ecs::core {

class IEcsFixedSystem : public virtual engine::ecs::IRunSystem {};

}  // namespace game::ecs::core
