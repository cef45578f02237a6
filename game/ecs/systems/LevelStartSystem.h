#pragma once
// LevelStartSystem: turns a freshly built level into a running one, once. It reads the two
// ball-impact thresholds, requests stage Play, asks for the heads-up window, reports the level
// start, creates the camera entity, places the player and the ball at their start points (a
// restored level's saved places instead, given as PositionComponent / RotationComponent,
// which are removed once used),
// ties the ball to the player (spring joint and rope end), shows the rope, and listens for the
// rest of the level to the player's push trigger (which launches the ball) and to the ball's
// collisions (which kill enemies and break blocks at or above the thresholds).
//
// The two handlers run from the physics callbacks, on the main thread, outside the pass.
#include <memory>
#include <string>

#include "engine/di/Deps.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/scene/SceneManager.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "game/ecs/core/BallComponent.h"
#include "game/ecs/core/CameraComponent.h"
#include "game/ecs/core/LevelStartEventComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"
#include "game/ecs/core/ReactiveSystem.h"
#include "game/ecs/systems/GameSounds.h"
#include "game/ecs/views/ScreenVariables.h"
#include "utils/services/IAnalyticsService.h"

namespace game::ecs::views {
class PlayerView;
class BallView;
class CameraView;
}  // namespace game::ecs::views

namespace game::ecs::systems {

class LevelStartSystem final : public core::ReactiveSystem<core::LevelStartEventComponent> {
public:
    static constexpr const char* PLAYER_START = "PlayerStart";
    static constexpr const char* BALL_START = "BallStart";
    static constexpr const char* MAGNITUDE_TOLERANCE_ENEMIES = "MAGNITUDE_TOLERANCE_ENEMIES";
    static constexpr const char* MAGNITUDE_TOLERANCE_DESTRUCTIBLE =
        "MAGNITUDE_TOLERANCE_DESTRUCTIBLE";
    /// Seconds of play before a broken block is cleaned up.
    static constexpr float BLOCK_CLEAN_UP_DELAY = 3.0f;

    using Inject = engine::di::Deps<engine::ecs::World, utils::services::IAnalyticsService,
                                    engine::signals::SignalBus, views::ScreenVariables,
                                    engine::scene::SceneManager, engine::tween::TweenManager>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    LevelStartSystem(std::shared_ptr<engine::ecs::World> world,
                     std::shared_ptr<utils::services::IAnalyticsService> analytics,
                     std::shared_ptr<engine::signals::SignalBus> signalBus,
                     std::shared_ptr<views::ScreenVariables> screenVariables,
                     std::shared_ptr<engine::scene::SceneManager> scenes,
                     std::shared_ptr<engine::tween::TweenManager> tweens);
    ~LevelStartSystem() override;
    /// The effects' audio service (member injection; none: silent).
    using InjectMethod = GameSounds::InjectMethod;
    void Construct(std::shared_ptr<utils::audio::IMiboAudio> audio) {
        _sounds.Construct(std::move(audio));
    }

    /// Ball speeds (m/s) at or above which a hit kills an enemy / breaks a block.
    float MAGNITUDE_TOLERANCE_ENEMIES_VALUE = 0.0f;
    float MAGNITUDE_TOLERANCE_DESTRUCTIBLE_VALUE = 0.0f;

    /// Something entered the player's push trigger: launch the ball along the recorded
    /// direction, disarm the trigger, shake the camera.
    void HandlePush();
    /// The ball started touching `collision.Other`.
    void HandleBallCollision(const engine::scene::CollisionEnterEvent& collision);
    bool Started() const { return started; }

protected:
    void Execute(engine::ecs::Entity entity) override;

private:
    void InitPlayerAndBall(engine::ecs::Entity entity);

    std::shared_ptr<utils::services::IAnalyticsService> _analyticsService;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<views::ScreenVariables> _screenVariables;
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::scene::SceneManager> _scenes;
    std::shared_ptr<engine::tween::TweenManager> _tweens;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>> _player;
    engine::ecs::Filter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>> _ball;
    engine::ecs::Filter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>> _cameraF;
    engine::rx::CompositeDisposable _disposable;
    bool started = false;
    engine::core::Ref<views::PlayerView> _playerView;
    engine::core::Ref<views::BallView> _ballView;
    engine::core::Ref<views::CameraView> _cameraView;
    GameSounds _sounds;
};

}  // namespace game::ecs::systems
