#pragma once
// Registers TouchpadView and SwipeManager under their class names.
#include "engine/assets/TypeRegistry.h"

namespace game::input {

void RegisterInputTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::input
