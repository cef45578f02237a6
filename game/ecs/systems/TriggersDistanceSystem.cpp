/*
 * Compares each living player that has a view with each active trigger and hands those in reach to
 * Fire, which applies the effects listed in the trigger's view. Run makes all the decisions; Fire
 * makes none about range, stage or movement, which lets it be called on its own for a replay. The
 * link between the two is the trigger entity, which receives the clean-up delay, and its view,
 * which supplies the lists.
 */
#include "game/ecs/systems/TriggersDistanceSystem.h"

#include "game/ecs/core/EcsDisableComponent.h"
#include "game/ecs/core/IsDelayCleanUpComponent.h"
#include "game/ecs/core/IsMovingComponent.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/PlayerView.h"

namespace game::ecs::systems {

using engine::core::Vector3;
using engine::ecs::Entity;

TriggersDistanceSystem::TriggersDistanceSystem(std::shared_ptr<engine::ecs::World> world)
    : _world(std::move(world)),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _player(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>>()),
      _ball(_world->GetFilter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>>()),
      _triggers(_world->GetFilter<
                engine::ecs::Inc<core::DistanceTriggerComponent, core::LinkComponent>>()) {}

void TriggersDistanceSystem::Run() {
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play)
        return;
    // Stays null when no ball is linked, and the range test below then uses the player alone. With
    // several balls only the last in the filter counts.
    const views::BallView* ball = nullptr;
    if (_ball.Count() > 0)
        ball = _ball.Get<core::LinkComponent>(_ball.Count() - 1).Get<views::BallView>();

    for (std::int32_t p : _player.Walk()) {
        Entity player = _player.GetEntity(p);
        const auto* playerView = _player.Get<core::LinkComponent>(p).Get<views::PlayerView>();
        if (!player.IsAlive() || !playerView)
            continue;
        const Vector3 playerPosition = playerView->GetTransform().Position();

        for (std::int32_t i : _triggers.Walk()) {
            Entity trigger = _triggers.GetEntity(i);
            if (!trigger.IsAlive())
                continue;
            const auto* view =
                _triggers.Get<core::LinkComponent>(i).Get<views::DistanceTriggerView>();
            if (!view)
                continue;
            const engine::scene::GameObject& object = view->GetGameObject();
            // Read at this trigger's own turn, so it reflects what triggers earlier in the same
            // walk have already switched.
            if (!object.ActiveSelf() || !object.ActiveInHierarchy())
                continue;
            const Vector3 at = view->GetTransform().Position();
            const float radius = view->GetTriggerDistance();
            // Distances are measured in three dimensions, so height counts. With a radius of 2.5,
            // a player 4 units away and a ball exactly 2.5 away, the ball alone brings the trigger
            // into range.
            const bool inRange =
                Vector3::Distance(playerPosition, at) <= radius ||
                (ball && Vector3::Distance(ball->GetTransform().Position(), at) <= radius);
            if (!inRange)
                continue;
            // The wait depends on the player's movement even when it was the ball that came into
            // range.
            if (view->IsOnStopMoving() && player.Has<core::IsMovingComponent>())
                continue;
            Fire(trigger, *view);
        }
    }
}

// The trigger must be alive, since its component is written at the end without a check; Run tests
// this before calling.
void TriggersDistanceSystem::Fire(Entity trigger, const views::DistanceTriggerView& view) {
    for (const auto& entry : view.GetUnlockable())
        if (engine::scene::GameObject* object = entry.Get())
            object->SetActive(true);
    // Hiding comes after showing, so an object in both lists ends up hidden.
    for (const auto& entry : view.GetLockable())
        if (engine::scene::GameObject* object = entry.Get())
            object->SetActive(false);
    for (const auto& entry : view.GetViews()) {
        const views::LinkableView* sleeper = entry.Get();
        if (!sleeper)
            continue;
        Entity entity = sleeper->Entity;
        // The handle stored in the view may belong to an entity that is no longer alive, so that
        // is checked before its components are touched.
        if (entity.IsAlive() && entity.Has<core::EcsDisableComponent>())
            entity.Del<core::EcsDisableComponent>();
    }
    trigger.Get<core::IsDelayCleanUpComponent>().Delay = CLEAN_UP_DELAY;
}

}  // namespace game::ecs::systems
