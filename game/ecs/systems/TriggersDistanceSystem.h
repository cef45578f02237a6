#pragma once
// TriggersDistanceSystem: fires the level's distance triggers, in stage Play only. A trigger
// whose object is active (own flag and hierarchy) fires when the player or the ball is within
// its view's _triggerDistance (world units, inclusive) and, with _isOnStopMoving, the player
// has no IsMovingComponent. Firing activates _unlockable, deactivates _lockable, wakes the
// entities of _disabledViews (removes EcsDisableComponent) - empty entries are skipped - and
// sets the trigger's IsDelayCleanUpComponent to CLEAN_UP_DELAY seconds of play. Until the
// clean-up destroys it, a trigger still in range fires again each pass; every effect is
// idempotent and rewriting the delay keeps the clean-up timer running.
//
// A trigger inside a hidden group stays dormant until something shows the group, so triggers
// can be chained.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/BallComponent.h"
#include "game/ecs/core/DistanceTriggerComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"

namespace game::ecs::views {
class DistanceTriggerView;
}

namespace game::ecs::systems {

class TriggersDistanceSystem final : public core::IEcsUpdateSystem {
public:
    /// Seconds of play between a trigger's first firing and its destruction.
    static constexpr float CLEAN_UP_DELAY = 1.5f;

    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit TriggersDistanceSystem(std::shared_ptr<engine::ecs::World> world);

    /// A player entity without a view takes no part; a level without a ball is served by
    /// the player alone.
    void Run() override;

    /// What a trigger does when it fires: shows its unlockables, hides its lockables, wakes
    /// its sleepers and sets its clean-up. Also used to replay a trigger that had fired in a
    /// restored level.
    static void Fire(engine::ecs::Entity trigger, const views::DistanceTriggerView& view);

private:
    std::shared_ptr<engine::ecs::World> _world;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>> _player;
    engine::ecs::Filter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>> _ball;
    engine::ecs::Filter<engine::ecs::Inc<core::DistanceTriggerComponent, core::LinkComponent>>
        _triggers;
};

}  // namespace game::ecs::systems
