#pragma once
// Registers the event-system components under their file type names; RegisterUiTypes adds the
// canvas components too (what a UI template may name).
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/canvas/UiCanvasTypes.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/Selectable.h"

namespace engine::ui::events {

inline void RegisterUiEventTypes(assets::TypeRegistry& registry) {
    registry.Register<EventSystem>("EventSystem");
    registry.Register<Selectable>("Selectable");
}

inline void RegisterUiTypes(assets::TypeRegistry& registry) {
    canvas::RegisterUiCanvasTypes(registry);
    RegisterUiEventTypes(registry);
}

}  // namespace engine::ui::events
