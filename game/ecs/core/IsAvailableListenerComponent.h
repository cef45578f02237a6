#pragma once
// Callback told when the entity becomes available (true) or unavailable (false); may be empty.
#include <functional>

#include "game/ecs/core/IListener.h"

namespace game::ecs::core {

struct IsAvailableListenerComponent : IListener {
    std::function<void(bool)> Value;
};

}  // namespace game::ecs::core
