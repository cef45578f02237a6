#pragma once
// Registers the selection module's components under their file type names.
#include "engine/assets/TypeRegistry.h"
#include "ui/selection/CustomGraphicRaycaster.h"

namespace ui::selection {

inline void RegisterSelectionTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<CustomGraphicRaycaster>("CustomGraphicRaycaster");
}

}  // namespace ui::selection
