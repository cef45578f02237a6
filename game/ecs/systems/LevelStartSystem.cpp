/*
 * Works in two phases that share the view refs and thresholds kept in members. Execute does the
 * setup during the ECS pass, and InitPlayerAndBall ends it by subscribing two lambdas to physics
 * events; from then on HandlePush and HandleBallCollision do the work when those events fire. Both
 * handlers reach the ball through _ballView, so it has to be set during setup. The launch
 * direction comes from PlayerMovementSystem, which writes it into BallComponent and then arms the
 * push trigger; HandlePush reads it and disarms the trigger again.
 */
#include "game/ecs/systems/LevelStartSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/HpComponent.h"
#include "game/ecs/core/IsDelayCleanUpComponent.h"
#include "game/ecs/core/PositionComponent.h"
#include "game/ecs/core/RotationComponent.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/GameExtensions.h"
#include "game/ecs/views/PlayerView.h"
#include "ui/framework/SignalExtensions.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

using engine::core::Vector3;
using engine::ecs::Entity;

namespace {

// Picks the entity at index Count() - 1, so with three matches it is the one at index 2. A missing
// entity and an entity whose link holds no V give different errors, which tells a level without
// the object from one whose view was not linked.
template <class V, class F>
V& LastView(const F& filter, const char* what) {
    // Has to come before the lookup: with an empty filter the index below would be -1.
    if (filter.Count() == 0)
        throw std::logic_error(ErrorPrefix<LevelStartSystem>() + "There is no " + what);
    V* view = filter.template Get<core::LinkComponent>(filter.Count() - 1).template Get<V>();
    if (!view)
        throw std::logic_error(ErrorPrefix<LevelStartSystem>() + "The " + what + " has no view");
    return *view;
}

// A restored level gives the player and the ball their saved place and turn as components;
// they are used once, here, instead of the start point (kept, they would pin the view).
void PlaceAtStart(Entity entity, engine::scene::Transform& view, engine::scene::Transform& start) {
    // Place and turn are decided separately, so an entity with only a saved place takes its turn
    // from the start point. Each value is read before its component is deleted.
    if (entity.Has<core::PositionComponent>()) {
        view.SetPosition(entity.Get<core::PositionComponent>().Value);
        entity.Del<core::PositionComponent>();
    } else {
        view.SetPosition(start.Position());
    }
    if (entity.Has<core::RotationComponent>()) {
        view.SetRotation(entity.Get<core::RotationComponent>().Value);
        entity.Del<core::RotationComponent>();
    } else {
        view.SetRotation(start.Rotation());
    }
}

// Turns a stored ref into a reference for immediate use. It throws both when the ref was never
// set, as when the level has no ball, and when the view has since been destroyed.
template <class V>
V& Need(const engine::core::Ref<V>& ref, const char* what) {
    V* view = ref.Get();
    if (!view)
        throw std::logic_error(ErrorPrefix<LevelStartSystem>() + "The " + what + " view is gone");
    return *view;
}

}  // namespace

// The base class is built first, so it can still read `world` before the parameter is moved from.
// The filters are taken from the member _world, which is declared ahead of them and therefore
// already filled; the parameter is null by then.
LevelStartSystem::LevelStartSystem(std::shared_ptr<engine::ecs::World> world,
                                   std::shared_ptr<utils::services::IAnalyticsService> analytics,
                                   std::shared_ptr<engine::signals::SignalBus> signalBus,
                                   std::shared_ptr<views::ScreenVariables> screenVariables,
                                   std::shared_ptr<engine::scene::SceneManager> scenes,
                                   std::shared_ptr<engine::tween::TweenManager> tweens)
    : ReactiveSystem(*world),
      _analyticsService(std::move(analytics)),
      _signalBus(std::move(signalBus)),
      _screenVariables(std::move(screenVariables)),
      _world(std::move(world)),
      _scenes(std::move(scenes)),
      _tweens(std::move(tweens)),
      _player(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>>()),
      _ball(_world->GetFilter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>>()),
      _cameraF(_world->GetFilter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>>()) {}

LevelStartSystem::~LevelStartSystem() {
    // Both subscriptions capture `this`, so they are dropped here; otherwise a later physics event
    // would call into a destroyed system.
    _disposable.Dispose();
}

// The first event that gets through every step sets `started`, and later events return at once. An
// exception on the way leaves it false, so Started() reports only a completed setup.
void LevelStartSystem::Execute(Entity entity) {
    if (started)
        return;
    // The thresholds are read before the collision subscription exists. At their initial 0 the
    // test `speed >= 0` would let the slightest touch kill or break.
    MAGNITUDE_TOLERANCE_ENEMIES_VALUE =
        _screenVariables->GetFloatValue(MAGNITUDE_TOLERANCE_ENEMIES);
    MAGNITUDE_TOLERANCE_DESTRUCTIBLE_VALUE =
        _screenVariables->GetFloatValue(MAGNITUDE_TOLERANCE_DESTRUCTIBLE);
    core::EcsExtensions::SetStage(*_world, core::EGameStage::Play);
    ui::framework::SignalExtensions::OpenWindow(*_signalBus, std::string("GameHudWindow"),
                                                ui::framework::EWindowLayer::Local);
    _analyticsService->SendRequest("level_start");
    views::GameExtensions::CreateCamera(*_world, *_scenes);
    InitPlayerAndBall(entity);
    started = true;
}

void LevelStartSystem::InitPlayerAndBall(Entity) {
    views::PlayerView& player = LastView<views::PlayerView>(_player, "player");
    _playerView = player.SelfRef<views::PlayerView>();
    PlaceAtStart(player.Entity, player.GetTransform(),
                 _screenVariables->GetTransformPoint(PLAYER_START));

    // Checked before subscribing, because without this trigger nothing could ever launch the ball.
    engine::physics::components::Collider* pushTrigger = player.GetPushTrigger();
    if (!pushTrigger)
        throw std::logic_error(ErrorPrefix<LevelStartSystem>() + "The player has no push trigger");
    _disposable.Add(pushTrigger->GetGameObject().OnTriggerEnter().Subscribe(
        [this](const engine::scene::TriggerEnterEvent&) { HandlePush(); }));

    // Remembers the ball's view and announces the player's hit points once per ball entity; with
    // several balls the last one walked stays in _ballView. With none the ref stays empty and Need
    // below throws. The player index is valid because LastView has already required at least one
    // player.
    for (std::int32_t i : _ball.Walk()) {
        views::BallView* ball = _ball.Get<core::LinkComponent>(i).Get<views::BallView>();
        if (!ball)
            throw std::logic_error(ErrorPrefix<LevelStartSystem>() + "The ball has no view");
        _ballView = ball->SelfRef<views::BallView>();
        Entity playerEntity = _player.GetEntity(_player.Count() - 1);
        _signalBus->Fire(SignalHpUpdate{playerEntity.Get<core::HpComponent>().Value, {0, 0}});
    }

    views::BallView& ball = Need(_ballView, "ball");
    PlaceAtStart(ball.Entity, ball.GetTransform(), _screenVariables->GetTransformPoint(BALL_START));

    // The two joints attach to different points of the same player body: the spring joint to the
    // body's origin, the rope end to the shackle.
    ball.GetSpringJoint()->SetConnectedBody(player.GetRigidbody());
    ball.GetSpringJoint()->SetConnectedAnchor(Vector3::Zero());
    ball.GetRopeEnd()->SetConnectedBody(player.GetRigidbody());
    // A connected anchor is given in the connected body's local space, so the shackle's world
    // position is converted first. With an unrotated, unscaled player at (5, 0, 0) and the shackle
    // at (5, 1, 0), the anchor is (0, 1, 0).
    ball.GetRopeEnd()->SetConnectedAnchor(
        player.GetTransform().InverseTransformPoint(player.GetShackle()->Position()));
    ball.GetLineRenderer()->SetEnabled(true);
    ball.SetPlayerView(&player);

    _disposable.Add(ball.GetGameObject().OnCollisionEnter().Subscribe(
        [this](const engine::scene::CollisionEnterEvent& e) { HandleBallCollision(e); }));
}

void LevelStartSystem::HandlePush() {
    _sounds.Fx(GameSounds::LAUNCH);
    for (std::int32_t i : _ball.Walk()) {
        Entity ballEntity = _ball.GetEntity(i);
        views::BallView& ball = Need(_ballView, "ball");
        // The direction is not normalized, so its length carries into the launch speed.
        // VelocityChange ignores mass: a direction of (3, 0, 4) with a multiplier of 2 adds (6, 0,
        // 8), which is 10 m/s whatever the ball weighs.
        Vector3 direction = ballEntity.Get<core::BallComponent>().Direction;
        ball.GetRigidbody()->AddForce(direction * ball.GetRigidbodyPushForceMultiplier(),
                                      engine::physics::components::ForceMode::VelocityChange);
    }
    // One push gives one launch: the trigger stays off until PlayerMovementSystem::Push arms it
    // for the next release.
    for (std::int32_t i : _player.Walk()) {
        if (auto* player = _player.Get<core::LinkComponent>(i).Get<views::PlayerView>())
            player->GetPushTrigger()->SetEnabled(false);
    }
    for (std::int32_t i : _cameraF.Walk()) {
        views::CameraView* camera = _cameraF.Get<core::LinkComponent>(i).Get<views::CameraView>();
        if (!camera)
            continue;
        _cameraView = camera->SelfRef<views::CameraView>();
        // The tween goes on after this method returns, so its callbacks hold a ref instead of a
        // pointer. If the camera's transform is destroyed meanwhile, the getter yields zero and
        // the setter does nothing.
        engine::core::Ref<engine::scene::Transform> transform =
            camera->GetTransform().SelfRef<engine::scene::Transform>();
        _tweens
            ->Shake([transform] { return transform ? transform->Position() : Vector3::Zero(); },
                    [transform](Vector3 p) {
                        if (transform)
                            transform->SetPosition(p);
                    },
                    1.0f, 0.2f, 10, 90.0f, false, true)
            .SetTarget(transform);
    }
}

void LevelStartSystem::HandleBallCollision(const engine::scene::CollisionEnterEvent& collision) {
    // The other object may already be destroyed when the event arrives; such a hit is dropped.
    engine::scene::GameObject* other = collision.Other.Get();
    if (!other)
        return;
    views::BallView& ball = Need(_ballView, "ball");
    // The collision is reported after the step that resolved it, when a ball that hit a crate
    // head-on has already been stopped by it; the speed the two met at is the relative speed
    // before the step. A ball that was sped up by the step itself keeps counting its own speed.
    const float speed = std::max(ball.GetRigidbody()->Velocity().Magnitude(),
                                 collision.RelativeVelocity.Magnitude());
    // With a threshold of 10, a ball slowed to 0.5 by the impact but met at a relative speed of 12
    // counts as 12 and kills. A speed exactly equal to the threshold counts too.
    if (other->CompareTag("Enemy") && speed >= MAGNITUDE_TOLERANCE_ENEMIES_VALUE) {
        auto* enemy = other->GetComponent<views::EnemyView>();
        if (!enemy)
            throw std::logic_error(ErrorPrefix<LevelStartSystem>() + other->Name() +
                                   " is tagged Enemy but has no EnemyView");
        // Asked before OnBallHit so that the answer is the state before this hit. An enemy already
        // killed makes no second sound, though OnBallHit is still called.
        if (!enemy->IsKilled())
            _sounds.Fx(GameSounds::KILL);
        enemy->OnBallHit();
    }
    if (other->CompareTag("DestrictableObstacle") &&
        speed >= MAGNITUDE_TOLERANCE_DESTRUCTIBLE_VALUE) {
        // The tagged object may be a child of the block, so the view is searched for up the
        // hierarchy as well.
        auto* block = other->GetComponentInParent<views::DestructibleBlockView>();
        if (!block)
            throw std::logic_error(ErrorPrefix<LevelStartSystem>() + other->Name() +
                                   " is tagged DestrictableObstacle but has no "
                                   "DestructibleBlockView");
        // An active mesh means the block is still whole, so this test has to precede the
        // SetActive(false) below or the sound would never play.
        if (block->GetMesh()->ActiveSelf())
            _sounds.Fx(GameSounds::BREAK);
        block->GetMesh()->SetActive(false);
        block->GetParticle()->SetActive(true);
        // Each hit that is strong enough writes the full delay again, so a second one after 2
        // seconds puts it back to 3.
        block->Entity.Get<core::IsDelayCleanUpComponent>().Delay = BLOCK_CLEAN_UP_DELAY;
    }
}

}  // namespace game::ecs::systems
