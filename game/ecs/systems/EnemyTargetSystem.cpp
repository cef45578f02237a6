/*
 * Decides for each active enemy, once per pass, whether it pursues the player, waits out its
 * cooldown or strikes. Run checks the stage, looks the player and its view up once, then works
 * through the enemies using positions read from the views' transforms. What an enemy is doing is
 * remembered in its components, not in this system. The cooldown timer is started, compared and
 * removed here, but Run never advances it.
 */
#include "game/ecs/systems/EnemyTargetSystem.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/ElapsedTimeComponent.h"
#include "game/ecs/core/EventAddPlayerHit.h"
#include "game/ecs/core/InvincibleComponent.h"
#include "game/ecs/core/IsMovingComponent.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

using engine::core::Vector3;
using engine::ecs::Entity;

// The filters are built from _world because the parameter has been moved from by then; _world is
// declared first, so it is initialised first.
EnemyTargetSystem::EnemyTargetSystem(std::shared_ptr<engine::ecs::World> world)
    : _world(std::move(world)),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _player(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>>()),
      _enemies(_world->GetFilter<engine::ecs::Inc<core::EnemyComponent, core::LinkComponent>,
                                 engine::ecs::Exc<core::EcsDisableComponent>>()) {}

void EnemyTargetSystem::Run() {
    // Element 0 is read without a count check, so a stage entity must exist before the first Run.
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play)
        return;
    if (_player.Count() == 0)
        return;
    const std::int32_t last = _player.Count() - 1;
    Entity player = _player.GetEntity(last);
    auto* playerView = _player.Get<core::LinkComponent>(last).Get<views::PlayerView>();
    if (!playerView)
        throw std::logic_error(ErrorPrefix<EnemyTargetSystem>() + player.ToString() +
                               " has no player view");

    for (std::int32_t i : _enemies.Walk()) {
        Entity enemy = _enemies.GetEntity(i);
        // The filter already leaves out disabled enemies; asking the entity again makes the skip
        // depend on its state at this moment.
        if (!enemy.IsAlive() || enemy.Has<core::EcsDisableComponent>())
            continue;
        auto* view = enemy.Get<core::LinkComponent>().Get<views::EnemyView>();
        if (!view)
            throw std::logic_error(ErrorPrefix<EnemyTargetSystem>() + enemy.ToString() +
                                   " has no enemy view");
        const Vector3 playerPosition = playerView->GetTransform().Position();
        const Vector3 enemyPosition = view->GetTransform().Position();
        const float distance = Vector3::Distance(playerPosition, enemyPosition);

        // With an attack distance of 1.5 the limit is 1.55: an enemy at 1.54 goes on to the attack
        // branch, one at 1.56 pursues.
        if (distance > view->GetAttackDistance() + RANGE_TOLERANCE) {
            auto* agent = view->GetNavMeshAgent();
            // Get adds the component when it is absent, so the bare call sets the mark. Without an
            // agent, or when it refuses, the mark stays as it was.
            if (agent && agent->SetDestination(playerPosition))
                enemy.Get<core::IsMovingComponent>();
            continue;
        }
        if (enemy.Has<core::ElapsedTimeComponent>()) {
            // With a cooldown of 2.0, a timer at 2.01 is removed now and the strike can come in
            // the next pass at the earliest.
            if (enemy.Get<core::ElapsedTimeComponent>().Value >= view->GetAttackCooldown())
                enemy.Del<core::ElapsedTimeComponent>();
            continue;
        }
        enemy.Del<core::IsMovingComponent>();
        // The cooldown starts before the invincibility test, so a strike at an invincible player
        // still uses it up.
        enemy.Get<core::ElapsedTimeComponent>().Value = 0.0f;
        view->SetAttackAnimation();
        if (player.Has<core::InvincibleComponent>())
            continue;
        core::EventAddPlayerHit& hit = player.Get<core::EventAddPlayerHit>();
        hit.Damage = view->GetAttackDamage();
        // With the player at (3,0,0), the enemy at (1,0,0) and a force of 4 the knock-back is
        // (8,0,0); at half that distance it would be half as strong.
        hit.Knockback = (playerPosition - enemyPosition) * view->GetAttackKnockbackForce();
    }
}

}  // namespace game::ecs::systems
