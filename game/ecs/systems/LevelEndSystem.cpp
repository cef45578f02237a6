/*
 * Stages the end of a level when a Complete or Lose request arrives. Both paths hold the player's
 * height for a delay with a tween and act when it ends: a win opens its window, a loss first moves
 * player, ball and camera to the death scene and then opens the game-over window. The lose path
 * checks its needs before the hold starts, because StageDeathScene relies on them. The flag
 * disable lets just the first end through, and _holds keeps the tweens so that they can be stopped
 * with the system.
 */
#include "game/ecs/systems/LevelEndSystem.h"

#include <algorithm>

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/render/Renderers.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/PlayerView.h"
#include "ui/framework/SignalExtensions.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

using engine::core::Vector3;
using engine::ecs::Entity;
using engine::physics::components::Rigidbody;

namespace {

// Gives null both when the filter is empty and when the last entity's link yields no such view, so
// callers need one test.
template <class View, class F>
View* LastView(const F& filter) {
    if (filter.Count() == 0)
        return nullptr;
    return filter.template Get<core::LinkComponent>(filter.Count() - 1).template Get<View>();
}

template <class View>
View& Need(View* view, const char* what) {
    if (!view)
        throw std::logic_error(ErrorPrefix<LevelEndSystem>() + "The level has no " + what +
                               " view");
    return *view;
}

// A kinematic body without gravity is not moved by forces, so it stays where the staging puts it.
void Freeze(Rigidbody& body) {
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
}

}  // namespace

LevelEndSystem::LevelEndSystem(std::shared_ptr<engine::ecs::World> world,
                               std::shared_ptr<engine::signals::SignalBus> signalBus,
                               std::shared_ptr<engine::tween::TweenManager> tweens,
                               std::shared_ptr<views::ScreenVariables> screenVariables)
    : ReactiveSystem(*world),
      _world(std::move(world)),
      _signalBus(std::move(signalBus)),
      _tweens(std::move(tweens)),
      _screenVariables(std::move(screenVariables)),
      _player(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>>()),
      _ball(_world->GetFilter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>>()),
      _cameraF(_world->GetFilter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>>()) {}

// The completion callbacks capture this, and the shared tween manager may outlive the system; a
// hold left running would call into a destroyed object.
LevelEndSystem::~LevelEndSystem() {
    for (engine::tween::Tween& hold : _holds)
        hold.Kill();
}

void LevelEndSystem::Execute(Entity entity) {
    if (disable)
        return;
    switch (entity.Get<core::ChangeStageComponent>().Value) {
        case core::EGameStage::Complete:
            HandleLevelComplete();
            break;
        case core::EGameStage::Lose:
            HandleLevelLose();
            break;
        default:
            return;
    }
    // Reached after a handler has returned normally. If HandleLevelLose throws, the flag stays
    // false and a later request can try again.
    disable = true;
}

engine::tween::Tween LevelEndSystem::HoldHeight(views::PlayerView& player, float seconds) {
    engine::core::Ref<engine::scene::Transform> transform =
        player.GetTransform().SelfRef<engine::scene::Transform>();
    // The end value is relative, so 0 means no change: a player at height 1.2 is tweened from 1.2
    // to 1.2 + 0.
    engine::tween::Tween hold =
        _tweens
            ->To([transform] { return transform ? transform->Position().y : 0.0f; },
                 [transform](float y) {
                     // The player may be destroyed during the hold. While it lives, the position
                     // is read afresh and y alone replaced, so movement in x and z is kept.
                     if (!transform)
                         return;
                     Vector3 p = transform->Position();
                     p.y = y;
                     transform->SetPosition(p);
                 },
                 0.0f, seconds)
            .SetRelative()
            .SetEase(engine::tween::Ease::Linear)
            .SetTarget(transform);
    _holds.push_back(hold);
    return hold;
}

void LevelEndSystem::HandleLevelComplete() {
    for (std::int32_t i : _player.Walk()) {
        auto* player = _player.Get<core::LinkComponent>(i).Get<views::PlayerView>();
        // A player without a view is passed over here, whereas the lose path throws for it.
        if (!player)
            continue;
        player->SetIdleAnimation();
        HoldHeight(*player, COMPLETE_DELAY).OnComplete([this] {
            ui::framework::SignalExtensions::OpenWindow(*_signalBus,
                                                        std::string(LEVEL_COMPLETE_WINDOW),
                                                        ui::framework::EWindowLayer::Local);
        });
    }
}

void LevelEndSystem::HandleLevelLose() {
    views::PlayerView& player = Need(LastView<views::PlayerView>(_player), "player");
    views::BallView& ball = Need(LastView<views::BallView>(_ball), "ball");
    views::CameraView& camera = Need(LastView<views::CameraView>(_cameraF), "camera");
    // Everything the staging needs is checked now: a fault found when the hold ends would
    // leave the scene half staged and no window.
    _screenVariables->GetTransformPoint(DEATH_SCENE);
    // StageDeathScene dereferences both bodies without a test, so this check is its precondition;
    // the camera check below serves the same purpose.
    if (!player.GetRigidbody() || !ball.GetRigidbody())
        throw std::logic_error(ErrorPrefix<LevelEndSystem>() +
                               "The player and the ball need physics bodies");
    for (const auto& joint : ball.GetRopeJoints())
        if (!joint || !joint->GetComponent<Rigidbody>())
            throw std::logic_error(ErrorPrefix<LevelEndSystem>() +
                                   "A rope joint of the ball has no physics body");
    if (!camera.GetCamera())
        throw std::logic_error(ErrorPrefix<LevelEndSystem>() + "The camera view has no camera");

    // Stored before the hold starts, since its completion reads them. They are weak references
    // because the views can disappear during LOSE_DELAY.
    _playerView = player.SelfRef<views::PlayerView>();
    _ballView = ball.SelfRef<views::BallView>();
    _cameraView = camera.SelfRef<views::CameraView>();
    HoldHeight(player, LOSE_DELAY).OnComplete([this] { StageDeathScene(); });
}

void LevelEndSystem::StageDeathScene() {
    views::PlayerView* player = _playerView.Get();
    views::BallView* ball = _ballView.Get();
    views::CameraView* camera = _cameraView.Get();
    if (!player || !ball || !camera)
        return;  // the scene is going away
    engine::scene::Transform& playerTransform = player->GetTransform();
    engine::scene::Transform& ballTransform = ball->GetTransform();
    // Taken before either object moves, so their arrangement can be rebuilt at the death scene.
    // Player (2,1,0) and ball (0,1,0) give (2,0,0).
    const Vector3 offset = playerTransform.Position() - ballTransform.Position();
    // How far in front of the camera the player stands: the death scene is framed from the same
    // distance. A camera put on the point itself would have it on its near plane, and the
    // game-over screen would show the player cut away.
    engine::scene::Transform& cameraTransform = camera->GetTransform();
    // The projection on the view direction ignores sideways distance: a player 10 ahead and 3 to
    // the side gives 10. A player behind the camera gives 0 instead of a negative distance.
    const float viewDistance =
        std::max(0.0f, Vector3::Dot(playerTransform.Position() - cameraTransform.Position(),
                                    cameraTransform.Forward()));

    // Frozen before the transforms are moved, so that the simulation does not carry the bodies
    // away from their new places.
    Freeze(*player->GetRigidbody());
    Freeze(*ball->GetRigidbody());
    if (engine::scene::Transform* arrow = ball->GetArrow())
        for (auto* renderer :
             arrow->GetGameObject().GetComponentsInChildren<engine::render::MeshRenderer>(true))
            renderer->SetEnabled(false);
    // Multiplies the current scale, so a second call would enlarge or shrink the ball again; the
    // disable flag keeps the staging to one run.
    ballTransform.SetLocalScale(ballTransform.LocalScale() * BALL_SCALE);

    const Vector3 deathScene = _screenVariables->GetTransformPoint(DEATH_SCENE).Position();
    playerTransform.SetPosition(deathScene);
    // With the death scene at (10,0,0) and an offset of (2,0,0) the ball lands at (8,0,0), on the
    // same side of the player as before.
    ballTransform.SetPosition(deathScene - offset);
    // The joints were checked before the hold but are tested again, as one may have gone since.
    for (const auto& joint : ball->GetRopeJoints())
        if (joint)
            if (auto* body = joint->GetComponent<Rigidbody>())
                Freeze(*body);
    if (auto* renderer = player->GetRenderer())
        renderer->SetMaterial(player->GetOriginMaterial());

    // Detached first, so that a former parent no longer carries the camera along.
    cameraTransform.SetParent(nullptr, true);
    // Half the offset back from the player is the midpoint between player and ball: (10,0,0) and
    // (8,0,0) give (9,0,0). With forward (0,0,1) and a view distance of 10 the camera ends at
    // (9,0,-10).
    cameraTransform.SetPosition(playerTransform.Position() - offset * 0.5f -
                                cameraTransform.Forward() * viewDistance);
    // In an orthographic view distance does not change the apparent size, so the framing is set by
    // this value.
    camera->GetCamera()->SetOrthographicSize(DEATH_CAMERA_SIZE);

    // Opened last, when the scene behind the window is fully arranged.
    ui::framework::SignalExtensions::OpenWindow(*_signalBus, std::string(GAME_OVER_WINDOW),
                                                ui::framework::EWindowLayer::Local);
}

}  // namespace game::ecs::systems
