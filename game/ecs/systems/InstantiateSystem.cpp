/*
 * Has the spawner create an entity's view, links the two and records the view on the entity as a
 * weak reference.
 */
#include "game/ecs/systems/InstantiateSystem.h"

#include "engine/scene/Component.h"
#include "game/ecs/core/LinkComponent.h"

namespace game::ecs::systems {

InstantiateSystem::InstantiateSystem(std::shared_ptr<engine::ecs::World> world,
                                     std::shared_ptr<Spawner> spawn)
    : ReactiveSystem(*world), _world(std::move(world)), _spawnService(std::move(spawn)) {}

void InstantiateSystem::Execute(engine::ecs::Entity entity) {
    core::ILinkable* view = _spawnService->Spawn(entity);
    // A null view is a valid result: linking is skipped, the cast below gives null as well, and an
    // empty reference is stored, replacing any earlier view.
    if (view)
        view->Link(entity);
    engine::core::Ref<core::ILinkable> link;
    // Views are scene components: the weak reference follows the component's lifetime.
    if (auto* component = dynamic_cast<engine::scene::Component*>(view))
        link = engine::core::Ref<core::ILinkable>(view, component->Watch());
    entity.Get<core::LinkComponent>().View = link;
}

}  // namespace game::ecs::systems
