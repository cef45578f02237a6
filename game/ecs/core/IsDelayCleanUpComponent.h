#pragma once
// Destroy the entity once its ElapsedTimeComponent exceeds Delay seconds.

namespace game::ecs::core {

struct IsDelayCleanUpComponent {
    float Delay;
};

}  // namespace game::ecs::core
