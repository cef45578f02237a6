#pragma once
// Callback invoked with a new value of T; may be empty.
#include <functional>

namespace game::ecs::core {

template <class T>
struct ListenerComponent {
    std::function<void(T)> Action;
};

}  // namespace game::ecs::core
