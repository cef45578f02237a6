#pragma once
// EnemyTargetSystem: the enemies' whole behaviour, in stage Play only. For every enemy that is
// not disabled (EcsDisableComponent: asleep or dead), by the straight 3D distance d between
// it and the player (the last player entity):
//  - d > _attackDistance (+ RANGE_TOLERANCE, see below): pursuit. The enemy's navigation agent is
//  given the player's position;
//    when the agent accepts it the enemy is IsMovingComponent. A running cooldown keeps
//    counting.
//  - d <= _attackDistance with a cooldown timer (ElapsedTimeComponent): once the timer reached
//    _attackCooldown it is removed, and nothing else happens in that pass.
//  - d <= _attackDistance without one: a strike. The enemy stops being IsMovingComponent, its
//    cooldown starts at 0, its attack animation plays and, unless the player is
//    InvincibleComponent, the player's EventAddPlayerHit is set to _attackDamage with a
//    knock-back of (player position - enemy position) * _attackKnockbackForce (not
//    normalised). Several strikes in one pass overwrite one another; the last one counts.
// Outside Play nothing is done: agents keep walking to their last destination.
//
// The range test allows RANGE_TOLERANCE beyond _attackDistance. The agent's stopping distance
// is the attack distance, but it is measured over the navigation mesh, whose surface lies up
// to a cell height above the ground: an enemy that has walked up to a standing player stops a
// few millimetres outside its attack distance in 3D and, without the margin, would stand
// beside the player for ever.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/EcsDisableComponent.h"
#include "game/ecs/core/EnemyComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"

namespace game::ecs::systems {

class EnemyTargetSystem final : public core::IEcsUpdateSystem {
public:
    /// Metres beyond _attackDistance that still count as in range.
    static constexpr float RANGE_TOLERANCE = 0.05f;

    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit EnemyTargetSystem(std::shared_ptr<engine::ecs::World> world);

    /// Does nothing without a player entity. Throws std::logic_error naming the entity when
    /// the player or an active enemy has no view of its kind.
    void Run() override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>> _player;
    engine::ecs::Filter<engine::ecs::Inc<core::EnemyComponent, core::LinkComponent>,
                        engine::ecs::Exc<core::EcsDisableComponent>>
        _enemies;
};

}  // namespace game::ecs::systems
