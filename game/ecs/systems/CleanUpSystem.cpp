/*
 * Destroys a marked entity's view, then the entity itself.
 */
#include "game/ecs/systems/CleanUpSystem.h"

#include "game/ecs/core/LinkComponent.h"

namespace game::ecs::systems {

void CleanUpSystem::Execute(engine::ecs::Entity entity) {
    if (entity.Has<core::LinkComponent>())
        if (core::ILinkable* view = entity.Get<core::LinkComponent>().View.Get())
            view->DestroyObject();
    // Comes last because the view is reached through the entity's component.
    entity.Destroy();
}

}  // namespace game::ecs::systems
