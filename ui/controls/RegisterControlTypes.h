/*
 * Makes four control classes known to a type registry, each under a fixed string.
 */
#pragma once
// Registers the controls under their file type names.
#include "engine/assets/TypeRegistry.h"
#include "ui/controls/CustomButton.h"
#include "ui/controls/CustomSlider.h"
#include "ui/controls/CustomToggle.h"
#include "ui/controls/CustomToggleGroup.h"

namespace ui::controls {

inline void RegisterControlTypes(engine::assets::TypeRegistry& registry) {
    // Files refer to these strings, so they must stay the same even if a C++ class is renamed.
    registry.Register<CustomButton>("CustomButton");
    registry.Register<CustomToggle>("CustomToggle");
    registry.Register<CustomToggleGroup>("CustomToggleGroup");
    registry.Register<CustomSlider>("CustomSlider");
}

}  // namespace ui::controls
