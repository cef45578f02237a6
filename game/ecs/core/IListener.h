#pragma once
// Marker of components that carry a callback for others to call.

namespace game::ecs::core {

struct IListener {};

}  // namespace game::ecs::core
