#pragma once
// Registers the component types the menu templates name.
#include "engine/assets/TypeRegistry.h"

namespace ui::screens::menus {

void RegisterMenuTypes(engine::assets::TypeRegistry& registry);

}  // namespace ui::screens::menus
