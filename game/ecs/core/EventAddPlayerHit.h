#pragma once
// Event: a strike to apply to the player.
#include <cstdint>

#include "engine/core/Vector3.h"

namespace game::ecs::core {

struct EventAddPlayerHit {
    std::int32_t Damage;
    engine::core::Vector3 Knockback;
};

}  // namespace game::ecs::core
