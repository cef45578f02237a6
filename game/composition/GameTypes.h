#pragma once
// Registers every type of the gameplay core that asset files may name: the views and
// ScreenVariables, the touch pad and the swipe detector, and the asset catalogues.
#include "engine/assets/TypeRegistry.h"

namespace game::composition {

void RegisterGameTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::composition
