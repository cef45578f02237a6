/*
 * Resolves hits on the player, times the invincibility that follows and reports health, in that
 * order within one pass. The steps pass work to each other through components on the player
 * entity: ApplyHits adds the timer that EndInvincibility reads and the marker that ReportHp looks
 * for. Reporting comes last so that it reads the hit points after this pass's damage.
 */
#include "game/ecs/systems/PlayerTakeHitSystem.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/PlayerView.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

using engine::ecs::Entity;

PlayerTakeHitSystem::PlayerTakeHitSystem(std::shared_ptr<engine::ecs::World> world,
                                         std::shared_ptr<engine::signals::SignalBus> signalBus)
    : _world(std::move(world)),
      _signalBus(std::move(signalBus)),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _cameraF(_world->GetFilter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>>()),
      _hits(
          _world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent,
                                             core::HpComponent, core::EventAddPlayerHit>,
                            engine::ecs::Exc<core::InvincibleComponent, core::IsDeadComponent>>()),
      _invincible(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent,
                                                     core::ElapsedTimeComponent>,
                                    engine::ecs::Exc<core::EventAddPlayerHit>>()),
      _hpUpdates(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent,
                                                    core::EventHpUpdateComponent>>()) {}

void PlayerTakeHitSystem::Run() {
    // The stage is tested once per pass, so the pass in which ApplyHits requests Lose still goes
    // on to ReportHp.
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play)
        return;
    ApplyHits();
    EndInvincibility();
    ReportHp();
}

views::PlayerView& PlayerTakeHitSystem::ViewOf(Entity entity) const {
    auto* view = entity.Get<core::LinkComponent>().Get<views::PlayerView>();
    if (!view)
        throw std::logic_error(ErrorPrefix<PlayerTakeHitSystem>() + entity.ToString() +
                               " has no player view");
    return *view;
}

void PlayerTakeHitSystem::ApplyHits() {
    for (std::int32_t i : _hits.Walk()) {
        Entity entity = _hits.GetEntity(i);
        // Membership changes wait for the end of the walk; skip what this walk already changed.
        if (!entity.IsAlive() || !entity.Has<core::EventAddPlayerHit>() ||
            entity.Has<core::InvincibleComponent>() || entity.Has<core::IsDeadComponent>())
            continue;
        // Fetched before anything is changed, so a missing view throws with the hit still
        // unapplied.
        views::PlayerView& view = ViewOf(entity);
        // A copy, so the values do not depend on the event's storage while components are added
        // and removed below.
        const core::EventAddPlayerHit hit = entity.Get<core::EventAddPlayerHit>();

        if (auto* body = view.GetRigidbody())
            body->AddForce(hit.Knockback, engine::physics::components::ForceMode::VelocityChange);
        if (auto* renderer = view.GetRenderer())
            renderer->SetMaterial(view.GetDamagedMaterial());
        entity.Get<core::EventHpUpdateComponent>();
        std::int32_t& hp = entity.Get<core::HpComponent>().Value;
        // With 10 hit points and 25 damage this gives -15, which takes the lethal path and is
        // reported as -15. Exactly 0 is lethal too.
        hp -= hit.Damage;
        _sounds.Fx(GameSounds::HIT);

        if (hp > 0) {
            // Restarts the count from this hit.
            entity.Get<core::ElapsedTimeComponent>().Value = 0.0f;
            entity.Get<core::InvincibleComponent>();
            // While the event is present the _invincible filter leaves the player out, so the
            // timer would never be checked.
            entity.Del<core::EventAddPlayerHit>();
            view.SetTakeHitAnimation();
            continue;
        }
        // From here the _hits filter excludes the player, so the event left in place is not
        // applied again. That same event keeps EndInvincibility from restoring the original
        // material.
        entity.Get<core::IsDeadComponent>();
        view.SetDeathAnimation();
        core::EcsExtensions::SetStage(*_world, core::EGameStage::Lose);
        break;
    }
}

// Players are selected by their timer, not by InvincibleComponent, so an ElapsedTimeComponent put
// on a player for another purpose would be ended here as well.
void PlayerTakeHitSystem::EndInvincibility() {
    for (std::int32_t i : _invincible.Walk()) {
        Entity entity = _invincible.GetEntity(i);
        if (!entity.IsAlive() || !entity.Has<core::ElapsedTimeComponent>() ||
            entity.Has<core::EventAddPlayerHit>())
            continue;
        views::PlayerView& view = ViewOf(entity);
        // The limit is inclusive: with a duration of 2, a timer at 1.9 waits and one at 2.0 ends.
        if (entity.Get<core::ElapsedTimeComponent>().Value <
            view.GetAfterDamageInvincibleDuration())
            continue;
        if (auto* renderer = view.GetRenderer())
            renderer->SetMaterial(view.GetOriginMaterial());
        // Both must go together. A leftover InvincibleComponent would block later hits, and a
        // leftover timer would bring the player back here on following passes.
        entity.Del<core::InvincibleComponent>();
        entity.Del<core::ElapsedTimeComponent>();
    }
}

void PlayerTakeHitSystem::ReportHp() {
    if (_hpUpdates.Count() == 0)
        return;
    engine::render::Camera* camera = nullptr;
    if (_cameraF.Count() > 0)
        if (auto* view =
                _cameraF.Get<core::LinkComponent>(_cameraF.Count() - 1).Get<views::CameraView>())
            camera = view->GetCamera();
    if (!camera)
        throw std::logic_error(ErrorPrefix<PlayerTakeHitSystem>() +
                               "The level has no camera to place the health bar");
    for (std::int32_t i : _hpUpdates.Walk()) {
        Entity entity = _hpUpdates.GetEntity(i);
        if (!entity.IsAlive())
            continue;
        // The filter does not ask for HpComponent. ApplyHits and PlayerPickUpSystem add the marker
        // only to players that have one, and new code that adds it should do the same.
        const std::int32_t hp = entity.Get<core::HpComponent>().Value;
        engine::core::Vector3 top =
            ViewOf(entity).GetTransform().Position() + engine::core::Vector3(0, HP_BAR_HEIGHT, 0);
        engine::core::Vector3 screen = camera->WorldToScreenPoint(top);
        _signalBus->Fire(SignalHpUpdate{hp, {screen.x, screen.y}});
    }
}

}  // namespace game::ecs::systems
