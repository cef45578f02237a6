#pragma once
// Registers every type of the gameplay core that asset files may name: the views and
// ScreenVariables, the touch pad and the swipe detector, the asset catalogues, the game's
// settings assets, the game's controls and touch-filtering ray-caster for its screens, the
// black screen, the heads-up views and health bar, and the menu, result and pop-up views.
#include "engine/assets/TypeRegistry.h"

namespace game::composition {

void RegisterGameTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::composition
