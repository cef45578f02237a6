#pragma once
// The view is being animated; position and rotation are then not imposed.

namespace game::ecs::core {

struct InTweenComponent {};

}  // namespace game::ecs::core
