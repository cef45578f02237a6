#pragma once
// Seconds of play accumulated for the entity.

namespace game::ecs::core {

struct ElapsedTimeComponent {
    float Value;
};

}  // namespace game::ecs::core
