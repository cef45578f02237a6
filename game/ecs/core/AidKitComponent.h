#pragma once
// Hit points the aid kit restores.
#include <cstdint>

namespace game::ecs::core {

struct AidKitComponent {
    std::int32_t Value;
};

}  // namespace game::ecs::core
