/*
 * Detects what the player or the ball has come close to and runs each aid kit from first touch to
 * healing. Run stores the current player entity and both views, and InReach, StartCollecting and
 * Consume work from that stored state, so it must be refreshed before the kits are walked.
 * StartCollecting hands the kit over to the tween manager, and Consume is called back when the
 * flight completes, usually many passes later. Views and transforms that must outlive a pass are
 * therefore held as references that are checked again at each use.
 */
#include "game/ecs/systems/PlayerPickUpSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/EventHpUpdateComponent.h"
#include "game/ecs/core/HpComponent.h"
#include "game/ecs/core/IsDelayCleanUpComponent.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/PlayerView.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

using engine::core::Vector3;
using engine::ecs::Entity;

PlayerPickUpSystem::PlayerPickUpSystem(std::shared_ptr<engine::ecs::World> world,
                                       std::shared_ptr<views::ScreenVariables> screenVariables,
                                       std::shared_ptr<engine::tween::TweenManager> tweens)
    : _world(std::move(world)),
      _screenVariables(std::move(screenVariables)),
      _tweens(std::move(tweens)),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _player(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>>()),
      _ball(_world->GetFilter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>>()),
      _aidKits(_world->GetFilter<engine::ecs::Inc<core::PickupableComponent, core::LinkComponent,
                                                  core::AidKitComponent>>()) {}

// Only the flights are tracked, because their completion callback captures this system. The shrink
// tweens capture nothing but a mesh transform reference, so they may run on after it.
PlayerPickUpSystem::~PlayerPickUpSystem() {
    for (engine::tween::Tween& flight : _flights)
        flight.Kill();
}

void PlayerPickUpSystem::Run() {
    // Outside Play the stored player and views are not refreshed either, so a flight landing then
    // works with those of the last played pass.
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play)
        return;

    views::PlayerView* player = nullptr;
    if (_player.Count() > 0) {
        // The last match wins when the filter holds several: with 3 players, index 2 is used.
        _playerEntity = _player.GetEntity(_player.Count() - 1);
        player = _player.Get<core::LinkComponent>(_player.Count() - 1).Get<views::PlayerView>();
    }
    // Checked before any kit is touched, since StartCollecting dereferences the stored player view
    // without a test of its own.
    if (!player)
        throw std::logic_error(ErrorPrefix<PlayerPickUpSystem>() + "The level has no player view");
    _playerView = player->SelfRef<views::PlayerView>();
    views::BallView* ball = nullptr;
    if (_ball.Count() > 0)
        ball = _ball.Get<core::LinkComponent>(_ball.Count() - 1).Get<views::BallView>();
    // Assigned even without a ball, so that a ball from an earlier pass cannot keep collecting.
    _ballView = ball ? ball->SelfRef<views::BallView>() : engine::core::Ref<views::BallView>();

    for (std::int32_t i : _aidKits.Walk()) {
        Entity kit = _aidKits.GetEntity(i);
        // Membership changes wait for the end of the walk.
        if (!kit.IsAlive() || !kit.Has<core::PickupableComponent>())
            continue;
        auto* view = _aidKits.Get<core::LinkComponent>(i).Get<views::AidKitView>();
        if (!view || !InReach(view->GetTransform().Position()))
            continue;
        StartCollecting(kit, *view);
    }

    // Tested after the kits, so a kit that comes into reach on the same pass as the level's end
    // still starts its flight.
    if (InReach(_screenVariables->GetTransformPoint(LEVEL_END).Position()))
        core::EcsExtensions::SetStage(*_world, core::EGameStage::Complete);
}

// Either reach is enough, each measured with its own view's distance. With both distances at 2, a
// point 3 from the player but 1.5 from the ball is in reach.
bool PlayerPickUpSystem::InReach(const Vector3& point) const {
    views::PlayerView* player = _playerView.Get();
    if (player && Vector3::Distance(player->GetTransform().Position(), point) <=
                      player->GetInteractionDistance())
        return true;
    views::BallView* ball = _ballView.Get();
    return ball && Vector3::Distance(ball->GetTransform().Position(), point) <=
                       ball->GetInteractionDistance();
}

void PlayerPickUpSystem::StartCollecting(Entity kit, views::AidKitView& view) {
    views::PlayerView& player = *_playerView.Get();
    const float duration = player.GetInteractionDuration();
    const Vector3 target = player.GetTransform().Position() + Vector3::Up() * PICK_UP_HEIGHT;

    engine::core::Ref<views::AidKitView> kitView = view.SelfRef<views::AidKitView>();
    engine::core::Ref<engine::scene::Transform> transform =
        view.GetTransform().SelfRef<engine::scene::Transform>();
    // Drops the handles of ended flights before adding one, so the list does not grow with every
    // kit collected in the level.
    std::erase_if(_flights, [](const engine::tween::Tween& t) { return !t.IsActive(); });
    _flights.push_back(
        _tweens->To([transform] { return transform ? transform->Position() : Vector3::Zero(); },
                    [transform](Vector3 p) {
                        if (transform)
                            transform->SetPosition(p);
                    },
                    target, duration));
    // The callback holds its own copies of the entity and the view reference, because the
    // parameters of this method are gone by the time it runs.
    _flights.back()
        .SetEase(engine::tween::Ease::Linear)
        .SetTarget(transform)
        .OnComplete([this, kit, kitView] { Consume(kit, kitView); });

    if (engine::scene::GameObject* mesh = view.GetMesh()) {
        engine::core::Ref<engine::scene::Transform> meshTransform =
            mesh->GetTransform().SelfRef<engine::scene::Transform>();
        _tweens
            ->To(
                [meshTransform] {
                    return meshTransform ? meshTransform->LocalScale() : Vector3::Zero();
                },
                [meshTransform](Vector3 s) {
                    if (meshTransform)
                        meshTransform->SetLocalScale(s);
                },
                Vector3::Zero(), duration)
            .SetTarget(meshTransform);
    }
    if (engine::scene::GameObject* greenMesh = view.GetGreenMesh())
        greenMesh->SetActive(false);
    // Takes the kit out of the _aidKits filter. Otherwise the next pass would start a second
    // flight and the kit would heal twice.
    kit.Del<core::PickupableComponent>();
}

// The player, the kit or its view may have been destroyed during the flight, so healing, effects
// and clean-up each test what they need.
void PlayerPickUpSystem::Consume(Entity kit, const engine::core::Ref<views::AidKitView>& view) {
    views::PlayerView* player = _playerView.Get();
    if (player && _playerEntity.IsAlive() && _playerEntity.Has<core::HpComponent>() &&
        kit.IsAlive() && kit.Has<core::AidKitComponent>()) {
        _sounds.Fx(GameSounds::HEAL);
        std::int32_t& hp = _playerEntity.Get<core::HpComponent>().Value;
        // Widened so a large kit cannot overflow before the clamp.
        const std::int64_t healed =
            static_cast<std::int64_t>(hp) + kit.Get<core::AidKitComponent>().Value;
        // With 80 hit points, a kit of 50 and a maximum of 100, the sum 130 becomes 100. A
        // negative maximum counts as 0, because std::clamp requires its lower bound not to exceed
        // its upper one.
        hp = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(healed, 0, std::max<std::int32_t>(player->GetMaxHp(), 0)));
        // Marks the player for PlayerTakeHitSystem, which reports the new value to the health bar.
        _playerEntity.Get<core::EventHpUpdateComponent>();
    }
    views::AidKitView* kitView = view.Get();
    if (!kitView)
        return;
    if (engine::scene::GameObject* particle = kitView->GetParticle()) {
        if (player)
            particle->GetTransform().SetPosition(player->GetTransform().Position() +
                                                 Vector3::Up() * PICK_UP_HEIGHT);
        // Activated only after it has been moved, so the effect does not appear at its old place
        // first.
        particle->SetActive(true);
    }
    if (engine::scene::GameObject* mesh = kitView->GetMesh())
        mesh->SetActive(false);
    if (kit.IsAlive())
        kit.Get<core::IsDelayCleanUpComponent>().Delay = CLEAN_UP_DELAY;
}

}  // namespace game::ecs::systems
