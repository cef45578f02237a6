#pragma once
// Registers the heads-up views and the health bar under their file type names.
#include "engine/assets/TypeRegistry.h"

namespace ui::screens::hud {

void RegisterHudTypes(engine::assets::TypeRegistry& registry);

}  // namespace ui::screens::hud
