#pragma once
// Registers the heads-up views and the health bar under their file type names.
#include "engine/assets/TypeRegistry.h"

namespace game::screens::hud {

void RegisterHudTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::screens::hud
