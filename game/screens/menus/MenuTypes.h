#pragma once
// Registers the component types the menu templates name.
#include "engine/assets/TypeRegistry.h"

namespace game::screens::menus {

void RegisterMenuTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::screens::menus
