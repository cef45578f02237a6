#pragma once
// Registers the views and ScreenVariables under their class names, so scene and template
// files can name them.
#include "engine/assets/TypeRegistry.h"

namespace game::ecs::views {

void RegisterViewTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::ecs::views
