#pragma once
// Declared for completeness; no system uses it.
#include "utils/uid/Uid.h"

namespace game::ecs::core {

struct UidLinkComponent {
    utils::Uid Link;
};

}  // namespace game::ecs::core
