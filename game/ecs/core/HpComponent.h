#pragma once
// The player's current hit points.
#include <cstdint>

namespace game::ecs::core {

struct HpComponent {
    std::int32_t Value;
};

}  // namespace game::ecs::core
