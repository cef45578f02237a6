#pragma once
// Registers the event-system components under their file type names.
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/Selectable.h"

namespace engine::ui::events {

inline void RegisterUiEventTypes(assets::TypeRegistry& registry) {
    registry.Register<EventSystem>("EventSystem");
    registry.Register<Selectable>("Selectable");
}

}  // namespace engine::ui::events
