#pragma once
// Name of the template to instantiate for the entity's view.
#include <string>

namespace game::ecs::core {

struct PrefabComponent {
    std::string Value;
};

}  // namespace game::ecs::core
