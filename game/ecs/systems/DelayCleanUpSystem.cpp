/*
 * Compares each delayed entity's timer with its delay and marks the expired ones, leaving the
 * destruction itself to a later system.
 */
#include "game/ecs/systems/DelayCleanUpSystem.h"

#include "game/ecs/core/ElapsedTimeComponent.h"
#include "game/ecs/core/IsDestroyedComponent.h"

namespace game::ecs::systems {

DelayCleanUpSystem::DelayCleanUpSystem(std::shared_ptr<engine::ecs::World> world)
    : _world(std::move(world)),
      _delayed(_world->GetFilter<engine::ecs::Inc<core::IsDelayCleanUpComponent>>()) {}

void DelayCleanUpSystem::Run() {
    for (std::int32_t i : _delayed.Walk()) {
        engine::ecs::Entity entity = _delayed.GetEntity(i);
        if (!entity.IsAlive())
            continue;
        const float delay = _delayed.Get<core::IsDelayCleanUpComponent>(i).Delay;
        // With Delay 2, a timer at exactly 2.0 waits for a later pass.
        if (entity.Get<core::ElapsedTimeComponent>().Value > delay)
            entity.Get<core::IsDestroyedComponent>();
    }
}

}  // namespace game::ecs::systems
