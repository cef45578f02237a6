#pragma once
// DelayCleanUpSystem: turns an expired clean-up delay into a destruction mark. Every pass, in
// every stage, each entity with IsDelayCleanUpComponent gets an ElapsedTimeComponent when it
// has none (its play-time timer; ElapsedTimeSystem advances it in Play only) and, once that
// timer is strictly greater than Delay, IsDestroyedComponent, which CleanUpSystem acts on at
// the end of the same pass.
//
// The timer is the entity's general one: an entity that already had one when it was marked
// (an enemy killed during its attack cooldown) counts on from its value.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/IsDelayCleanUpComponent.h"

namespace game::ecs::systems {

class DelayCleanUpSystem final : public core::IEcsUpdateSystem {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit DelayCleanUpSystem(std::shared_ptr<engine::ecs::World> world);
    void Run() override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    engine::ecs::Filter<engine::ecs::Inc<core::IsDelayCleanUpComponent>> _delayed;
};

}  // namespace game::ecs::systems
