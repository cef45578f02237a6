#pragma once
// Run systems of the per-frame pass; the pipeline takes its run systems as a list of these.
#include "engine/ecs/Systems.h"

namespace game::ecs::core {

class IEcsUpdateSystem : public virtual engine::ecs::IRunSystem {};

}  // namespace game::ecs::core
