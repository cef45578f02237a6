/*
 * Passes the arrived-or-left flag on to the callback stored on the entity, if one is set.
 */
#include "game/ecs/systems/IsAvailableSetViewSystem.h"

#include "game/ecs/core/IsAvailableListenerComponent.h"

namespace game::ecs::systems {

void IsAvailableSetViewSystem::Execute(engine::ecs::Entity entity, bool added) {
    auto& listener = entity.Get<core::IsAvailableListenerComponent>();
    if (listener.Value)
        listener.Value(added);
}

}  // namespace game::ecs::systems
