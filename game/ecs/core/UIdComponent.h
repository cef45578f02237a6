#pragma once
// Persistent identity of a saved entity; its text form is the uid's.
#include "utils/uid/Uid.h"

namespace game::ecs::core {

struct UIdComponent {
    utils::Uid Value;

    std::string ToString() const { return Value.ToString(); }
};

}  // namespace game::ecs::core
