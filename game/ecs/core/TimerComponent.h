#pragma once
// A level timer.
#include "game/ecs/core/Timer.h"

namespace game::ecs::core {

struct TimerComponent {
    Timer Value;
};

}  // namespace game::ecs::core
