#pragma once
// The pausable-view contract lives with the entity model (game/ecs/core/IPause.h), so the views
// can implement it; the pause system's users keep this name for it.
#include "game/ecs/core/IPause.h"

namespace game::ecs::systems {
using core::IPause;
}
