#pragma once
// PlayerMovementSystem: the control scheme, in stage Play only.
//
// While a touch is held the player walks: each pass its body gets a velocity change along the
// finger's offset from where the touch began (viewport units, clamped per axis to the view's
// movement limit and shaped so diagonals shrink), turned into the world by the camera's fixed
// 51 degree yaw, and the model root turns to face that way. When the touch ends the player
// leaps toward the ball (velocity change along the unnormalised ground offset, root turned to
// look along it, push trigger armed, jump animation) and the offset is kept on the ball as
// the launch direction. Every played pass fires SignalJoystickUpdate.
#include <memory>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/di/Deps.h"
#include "engine/render/Camera.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/FrameClock.h"
#include "game/ecs/core/BallComponent.h"
#include "game/ecs/core/CameraComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"
#include "game/ecs/core/PointerDownComponent.h"
#include "game/ecs/core/PointerDragComponent.h"
#include "game/ecs/core/PointerUpComponent.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"

namespace game::ecs::views {
class PlayerView;
class BallView;
class CameraView;
}  // namespace game::ecs::views

namespace game::ecs::systems {

class PlayerMovementSystem final : public core::IEcsUpdateSystem {
public:
    using Inject =
        engine::di::Deps<engine::ecs::World, engine::signals::SignalBus, engine::time::FrameClock>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    /// `clock` gives the frame's duration (DeltaTime, seconds).
    PlayerMovementSystem(std::shared_ptr<engine::ecs::World> world,
                         std::shared_ptr<engine::signals::SignalBus> signalBus,
                         std::shared_ptr<engine::time::FrameClock> clock);

    void Run() override;

    /// Clamps each axis of `offset` to [-limit, limit], then shrinks diagonals: x by |x| of
    /// the normalised offset, then y by |y| of the normalised (new x, y).
    static engine::core::Vector2 ShapeMovement(engine::core::Vector2 offset, float limit);

    // Read-only views of the working state, for the trace and tests.
    bool Pressed() const { return _pressed; }
    bool Released() const { return _released; }
    engine::core::Vector2 Movement() const { return _movement; }
    engine::core::Vector3 LastVelocityChange() const { return _tempPos; }
    const SignalJoystickUpdate& LastJoystickSignal() const { return _signalJoystickUpdate; }

private:
    void HandlePress();
    void HandleHoldAndDrag();
    void Push();
    void SendSignalJoystickUpdate(bool isPressed, engine::core::Vector2 buttonPosition,
                                  engine::core::Vector2 originPosition);
    engine::core::Vector2 ToViewport(engine::core::Vector2 screen) const;

    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<engine::time::FrameClock> _clock;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>> _player;
    engine::ecs::Filter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>> _ball;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::PointerDownComponent>> _pointerDown;
    engine::ecs::Filter<engine::ecs::Inc<core::PointerUpComponent>> _pointerUp;
    engine::ecs::Filter<engine::ecs::Inc<core::PointerDragComponent>> _pointerDrag;
    engine::ecs::Filter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>> _cameraF;

    // Refreshed before every use within a pass; weak so a destroyed view reads empty.
    engine::core::Ref<views::PlayerView> _playerView;
    engine::core::Ref<views::BallView> _ballView;
    engine::ecs::Entity _ballEntity;
    engine::core::Ref<views::CameraView> _cameraView;
    engine::core::Ref<engine::render::Camera> _camera;

    bool _pressed = false;
    bool _released = true;
    engine::core::Vector2 _pointerDownValueScreen;
    engine::core::Vector2 _pointerDragValueScreen;
    engine::core::Vector2 _pointerDownValueViewport;
    engine::core::Vector2 _pointerDragValueViewport;
    engine::core::Vector2 _aspectCorrection{1.0f, 1.0f};
    engine::core::Vector2 _movement;
    engine::core::Vector3 _tempPos;  // the velocity change given on the last walking frame
    // The camera's yaw, with its sine (negated) and cosine kept as constants of their own.
    float _cameraRotationDeg = 51.0f;
    float _sin = -0.7771459f;
    float _cos = 0.62932044f;
    SignalJoystickUpdate _signalJoystickUpdate{false, {0, 0}, {0, 0}};
    float calculatedSpeed = 0.0f;
};

}  // namespace game::ecs::systems
