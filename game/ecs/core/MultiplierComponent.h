#pragma once
// Rate multiplier of the level timer (0 counts as 1).
#include <cstdint>

namespace game::ecs::core {

struct MultiplierComponent {
    std::int32_t Value;
};

}  // namespace game::ecs::core
