/*
 * Declares a system that reacts to two opposite events through one Execute, with a flag to tell
 * them apart.
 */
#pragma once
// IsAvailableSetViewSystem: tells an entity's availability callback (IsAvailableListener-
// Component) that IsAvailableComponent arrived (true) or left (false).
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/EventAddComponent.h"
#include "game/ecs/core/EventRemoveComponent.h"
#include "game/ecs/core/IsAvailableComponent.h"
#include "game/ecs/core/ReactiveSystem.h"

namespace game::ecs::systems {

class IsAvailableSetViewSystem final
    : public core::ReactiveSystem<core::EventAddComponent<core::IsAvailableComponent>,
                                  core::EventRemoveComponent<core::IsAvailableComponent>> {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    // The base class is initialised before the members, so *world is read while the parameter
    // still holds the pointer; the move comes after.
    explicit IsAvailableSetViewSystem(std::shared_ptr<engine::ecs::World> world)
        : ReactiveSystem(*world), _world(std::move(world)) {}

protected:
    void Execute(engine::ecs::Entity entity, bool added) override;

private:
    // Shares ownership, so the world lives at least as long as this system.
    std::shared_ptr<engine::ecs::World> _world;
};

}  // namespace game::ecs::systems
