/*
 * Ties the component classes of the canvas UI to string names in a type registry through one
 * inline function, which several source files can include without clashing.
 */
#pragma once
// Registers the canvas components under their file type names.
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/UiSettings.h"

namespace engine::ui::canvas {

inline void RegisterUiCanvasTypes(assets::TypeRegistry& registry) {
    // The strings are separate from the class names: renaming a class leaves them as they are,
    // while changing one changes the name its type is registered under.
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<UiSettings>("UiSettings");
}

}  // namespace engine::ui::canvas
