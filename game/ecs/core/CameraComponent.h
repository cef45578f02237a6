#pragma once
// Marks the camera's entity.
#include "engine/ecs/TypeId.h"

namespace game::ecs::core {

struct CameraComponent : engine::ecs::Tag {};

}  // namespace game::ecs::core
