#pragma once
// One-frame: the level timer reached a new whole second.
#include <cstdint>

namespace game::ecs::core {

struct TimerTickEventComponent {
    std::int32_t Second;
};

}  // namespace game::ecs::core
