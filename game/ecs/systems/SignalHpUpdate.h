#pragma once
// The player's hit points for the heads-up display, with a screen position (pixels).
#include <cstdint>

#include "engine/core/Vector2.h"

namespace game::ecs::systems {

struct SignalHpUpdate {
    std::int32_t Hp = 0;
    engine::core::Vector2 Position;
};

}  // namespace game::ecs::systems
