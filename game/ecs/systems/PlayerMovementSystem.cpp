/*
 * Turns pointer input into a drag-and-release move. While the pointer is held, each pass in stage
 * Play shapes the drag offset, adds velocity to the player and turns its root; on release, Push
 * throws the player towards the ball, once. Run has to refresh the camera first, because pointer
 * positions are converted through it, then handle presses before releases. Push also hands its
 * direction to LevelStartSystem through BallComponent and arms the trigger that makes that system
 * launch the ball.
 */
#include "game/ecs/systems/PlayerMovementSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "game/ecs/core/IsMovingComponent.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/PlayerView.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::ecs::Entity;
using engine::physics::components::ForceMode;

namespace {

// Returns a ref because the result is kept in members between passes, where a raw pointer would
// not show that the view had been destroyed.
template <class V>
engine::core::Ref<V> ViewOf(const core::LinkComponent& link, Entity entity) {
    V* view = link.Get<V>();
    if (!view)
        throw std::logic_error(ErrorPrefix<PlayerMovementSystem>() + entity.ToString() +
                               " has no view");
    return view->template SelfRef<V>();
}

}  // namespace

PlayerMovementSystem::PlayerMovementSystem(std::shared_ptr<engine::ecs::World> world,
                                           std::shared_ptr<engine::signals::SignalBus> signalBus,
                                           std::shared_ptr<engine::time::FrameClock> clock)
    : _world(std::move(world)),
      _signalBus(std::move(signalBus)),
      _clock(std::move(clock)),
      _player(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>>()),
      _ball(_world->GetFilter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>>()),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _pointerDown(_world->GetFilter<engine::ecs::Inc<core::PointerDownComponent>>()),
      _pointerUp(_world->GetFilter<engine::ecs::Inc<core::PointerUpComponent>>()),
      _pointerDrag(_world->GetFilter<engine::ecs::Inc<core::PointerDragComponent>>()),
      _cameraF(_world->GetFilter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>>()) {}

// Clamps each axis, then scales it by its share of the direction, so a straight drag keeps its
// length and a diagonal one is shortened. y is scaled after x and sees the shortened x: (0.3, 0.4)
// with limit 1 gives x = 0.3 * 0.6 = 0.18, then y = 0.4 * 0.912, about 0.365. With limit 0.2,
// (0.5, 0) gives (0.2, 0).
Vector2 PlayerMovementSystem::ShapeMovement(Vector2 offset, float limit) {
    Vector2 m{std::clamp(offset.x, -limit, limit), std::clamp(offset.y, -limit, limit)};
    m.x = m.x * std::fabs(m.Normalized().x);
    m.y = m.y * std::fabs(m.Normalized().y);
    return m;
}

Vector2 PlayerMovementSystem::ToViewport(Vector2 screen) const {
    Vector3 v = _camera->ScreenToViewportPoint({screen.x, screen.y, 0.0f});
    return {v.x, v.y};
}

void PlayerMovementSystem::Run() {
    // Relies on a stage entity existing at index 0. In other stages the method returns before
    // reading any pointer component, so the press state stays as it was.
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play)
        return;

    for (std::int32_t i : _cameraF.Walk()) {
        _cameraView =
            ViewOf<views::CameraView>(_cameraF.Get<core::LinkComponent>(i), _cameraF.GetEntity(i));
        engine::render::Camera* camera = _cameraView->GetCamera();
        if (!camera)
            throw std::logic_error(ErrorPrefix<PlayerMovementSystem>() +
                                   "The camera view has no camera");
        _camera = camera->SelfRef<engine::render::Camera>();
        // Movement is in viewport units, where 0.1 spans fewer pixels vertically on a wide screen.
        // Scaling y by the aspect evens this out for the knob: at 1920x1080, 0.1 becomes 192
        // pixels along either axis.
        _aspectCorrection = {1.0f, _camera->Aspect()};
    }
    if (!_camera)
        throw std::logic_error(ErrorPrefix<PlayerMovementSystem>() + "There is no camera");

    for (std::int32_t i : _pointerDown.Walk()) {
        _pressed = true;
        _released = false;
        _pointerDownValueScreen = _pointerDown.Get<core::PointerDownComponent>(i).Position;
        _pointerDownValueViewport = ToViewport(_pointerDownValueScreen);
        // The drag point starts at the press point, so a press without a drag yet gives a zero
        // offset instead of one left from the previous gesture.
        _pointerDragValueScreen = _pointerDownValueScreen;
        _pointerDragValueViewport = ToViewport(_pointerDragValueScreen);
        HandlePress();
        for (std::int32_t p : _player.Walk())
            _player.GetEntity(p).Get<core::IsMovingComponent>();
    }

    // Handled after presses, so a press and release arriving in one pass end as not pressed with
    // _released still false, and the push follows in that same pass.
    for (std::int32_t i : _pointerUp.Walk()) {
        (void)i;
        _pressed = false;
        for (std::int32_t p : _player.Walk())
            _player.GetEntity(p).Del<core::IsMovingComponent>();
    }

    if (_pressed) {
        for (std::int32_t i : _pointerDrag.Walk()) {
            Vector3 position = _pointerDrag.Get<core::PointerDragComponent>(i).Position;
            _pointerDragValueScreen = {position.x, position.y};
            _pointerDragValueViewport = ToViewport(_pointerDragValueScreen);
        }
        // Has to run before the knob is placed, since it computes the _movement used there.
        HandleHoldAndDrag();
        Vector3 knob = _camera->ViewportToScreenPoint(
            {_pointerDownValueViewport.x + _movement.x * _aspectCorrection.x,
             _pointerDownValueViewport.y + _movement.y * _aspectCorrection.y, 0.0f});
        SendSignalJoystickUpdate(true, {knob.x, knob.y}, _pointerDownValueScreen);
        return;
    }
    // A press clears _released and the first pass without a press sets it, which limits the push
    // to one per gesture.
    if (!_released) {
        Push();
        _released = true;
    }
    SendSignalJoystickUpdate(false, {0, 0}, {0, 0});
}

void PlayerMovementSystem::HandlePress() {
    for (std::int32_t i : _player.Walk()) {
        _playerView =
            ViewOf<views::PlayerView>(_player.Get<core::LinkComponent>(i), _player.GetEntity(i));
        // The trigger is off while the player is dragged, so touching the ball then launches
        // nothing; Push turns it on again.
        _playerView->GetPushTrigger()->SetEnabled(false);
    }
}

void PlayerMovementSystem::HandleHoldAndDrag() {
    for (std::int32_t i : _player.Walk()) {
        _playerView =
            ViewOf<views::PlayerView>(_player.Get<core::LinkComponent>(i), _player.GetEntity(i));
        _movement = ShapeMovement(_pointerDragValueViewport - _pointerDownValueViewport,
                                  _playerView->GetMovementLimit());
        // Scaled by the frame time because velocity is added every pass; the total gained per
        // second then does not depend on the frame rate.
        calculatedSpeed = _playerView->GetMovementSpeed() * _playerView->GetSensitivity() *
                          _clock->Now().DeltaTime;
        // Rotates the drag by the angle behind _cos and _sin and lays it on the ground, with
        // screen y becoming world z. With _cos 1 and _sin 0, a drag of (0.1, 0.2) pushes along x
        // by 0.1 and z by 0.2, times the speed.
        _tempPos = {calculatedSpeed * (_movement.x * _cos - _movement.y * _sin), 0.0f,
                    calculatedSpeed * (_movement.x * _sin + _movement.y * _cos)};
        _playerView->GetRigidbody()->AddForce(_tempPos, ForceMode::VelocityChange);
        engine::scene::Transform* root = _playerView->GetRoot();
        Vector3 angles = root->LocalEulerAngles();
        // atan2 takes x first, so the angle is measured from straight up: an upward drag adds 0
        // degrees and a drag to the right adds 90. With no movement it adds 0, and the root faces
        // _cameraRotationDeg.
        float yaw = _cameraRotationDeg +
                    std::atan2(_movement.x, _movement.y) * 180.0f / engine::core::Mathf::PI;
        root->SetLocalEulerAngles({angles.x, yaw, angles.z});
    }
}

void PlayerMovementSystem::Push() {
    // Guards the Count() - 1 indices below, which would be -1 for an empty filter.
    if (_player.Count() == 0 || _ball.Count() == 0)
        throw std::logic_error(ErrorPrefix<PlayerMovementSystem>() +
                               "A push needs a player and a ball");
    std::int32_t p = _player.Count() - 1;
    std::int32_t b = _ball.Count() - 1;
    _playerView =
        ViewOf<views::PlayerView>(_player.Get<core::LinkComponent>(p), _player.GetEntity(p));
    _ballView = ViewOf<views::BallView>(_ball.Get<core::LinkComponent>(b), _ball.GetEntity(b));
    _ballEntity = _ball.GetEntity(b);
    Vector3 ball = _ballView->GetTransform().Position();
    Vector3 player = _playerView->GetTransform().Position();
    // Height is dropped so the push stays level, and the length is kept so a farther ball gives a
    // stronger push. From (1, 0, 1) to a ball at (4, 1, 5), d is (3, 0, 4); with k = 2 the player
    // gains (6, 0, 8).
    Vector3 d{ball.x - player.x, 0.0f, ball.z - player.z};
    _ballEntity.Get<core::BallComponent>().Direction = d;
    _playerView->GetRoot()->SetRotation(engine::core::Quaternion::LookRotation(d, Vector3::Up()));
    const float k = _playerView->GetRigidbodyPushForceMultiplier();
    _playerView->GetRigidbody()->AddForce({d.x * k, 0.0f, d.z * k}, ForceMode::VelocityChange);
    // Armed only after Direction is stored, because the trigger's handler reads it to launch the
    // ball.
    _playerView->GetPushTrigger()->SetEnabled(true);
    _playerView->SetJumpToBallAnimation();
}

void PlayerMovementSystem::SendSignalJoystickUpdate(bool isPressed, Vector2 buttonPosition,
                                                    Vector2 originPosition) {
    _signalJoystickUpdate = {isPressed, buttonPosition, originPosition};
    _signalBus->Fire(_signalJoystickUpdate);
}

}  // namespace game::ecs::systems
