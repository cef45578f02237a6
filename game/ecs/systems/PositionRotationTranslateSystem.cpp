/*
 * Writes stored positions and rotations onto the transforms of the linked views, in that direction
 * only. The two have separate filters, so an entity may carry either one alone. Adding
 * InTweenComponent takes an entity out of both, which leaves its transform free for other code to
 * move.
 */
#include "game/ecs/systems/PositionRotationTranslateSystem.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/Transform.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

namespace {

// The entity serves only to name the culprit in the error. A throw ends the whole pass, so one
// during the position walk also leaves every rotation unwritten.
core::ILinkable& ViewOf(const core::LinkComponent& link, engine::ecs::Entity entity) {
    core::ILinkable* view = link.View.Get();
    if (!view)
        throw std::logic_error(ErrorPrefix<PositionRotationTranslateSystem>() + entity.ToString() +
                               " has no view to place");
    return *view;
}

}  // namespace

PositionRotationTranslateSystem::PositionRotationTranslateSystem(
    std::shared_ptr<engine::ecs::World> world)
    : _world(std::move(world)),
      _positions(_world->GetFilter<engine::ecs::Inc<core::LinkComponent, core::PositionComponent>,
                                   engine::ecs::Exc<core::InTweenComponent>>()),
      _rotations(_world->GetFilter<engine::ecs::Inc<core::LinkComponent, core::RotationComponent>,
                                   engine::ecs::Exc<core::InTweenComponent>>()) {}

void PositionRotationTranslateSystem::Run() {
    for (std::int32_t i : _positions.Walk()) {
        auto& link = _positions.Get<core::LinkComponent>(i);
        ViewOf(link, _positions.GetEntity(i))
            .GetTransform()
            .SetPosition(_positions.Get<core::PositionComponent>(i).Value);
    }
    for (std::int32_t i : _rotations.Walk()) {
        auto& link = _rotations.Get<core::LinkComponent>(i);
        ViewOf(link, _rotations.GetEntity(i))
            .GetTransform()
            .SetRotation(_rotations.Get<core::RotationComponent>(i).Value);
    }
}

}  // namespace game::ecs::systems
