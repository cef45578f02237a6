#pragma once
// CleanUpSystem: the last system of the pass. Destroys every entity marked with
// IsDestroyedComponent together with its view's scene object (the object and its children go
// at the end of the engine frame; an entity whose view is already gone, or that never had
// one, is destroyed without touching the scene). The mark vanishes with the entity, so the
// reactive base is told not to remove it. Uids of destroyed entities are not released.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/IsDestroyedComponent.h"
#include "game/ecs/core/ReactiveSystem.h"

namespace game::ecs::systems {

class CleanUpSystem final : public core::ReactiveSystem<core::IsDestroyedComponent> {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit CleanUpSystem(std::shared_ptr<engine::ecs::World> world)
        : ReactiveSystem(*world), _world(std::move(world)) {}

protected:
    bool DeleteEvent() const override { return false; }
    void Execute(engine::ecs::Entity entity) override;

private:
    std::shared_ptr<engine::ecs::World> _world;
};

}  // namespace game::ecs::systems
