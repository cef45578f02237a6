#pragma once
// LevelEndSystem: the two end-of-level sequences, started by the first Complete or Lose
// request of the level (ChangeStageComponent on the stage entity; the request stays for
// GameStageSystem). Later end requests are ignored; other stages start nothing.
//  - Complete: the player plays its idle animation and is held at its height for
//    COMPLETE_DELAY seconds, then the level-complete window opens on the Local layer.
//  - Lose: the player is held at its height for LOSE_DELAY seconds (its death animation
//    plays), then player and ball become kinematic without gravity, the ball's arrow renderer
//    is switched off and the ball grows by BALL_SCALE, the player moves to the "DeathScene"
//    point and the ball keeps its offset from it, the rope joints' bodies become kinematic
//    without gravity, the player's original material is restored, the camera leaves its
//    parent (keeping its world placement) and frames the point halfway between player and ball
//    (that point at the screen's centre, seen from the distance the player was seen from; the
//    rotation unchanged) with orthographic size DEATH_CAMERA_SIZE, and the game-over window
//    opens on the Local layer.
// The holds are tweens, so they run in every stage and are not stopped by a pause.
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Deps.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "game/ecs/core/BallComponent.h"
#include "game/ecs/core/CameraComponent.h"
#include "game/ecs/core/ChangeStageComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"
#include "game/ecs/core/ReactiveSystem.h"
#include "game/ecs/views/ScreenVariables.h"

namespace game::ecs::views {
class PlayerView;
class BallView;
class CameraView;
}  // namespace game::ecs::views

namespace game::ecs::systems {

class LevelEndSystem final : public core::ReactiveSystem<core::ChangeStageComponent> {
public:
    static constexpr const char* DEATH_SCENE = "DeathScene";
    /// The Name of the windows opened at the end.
    static constexpr const char* LEVEL_COMPLETE_WINDOW = "LevelComplete";
    static constexpr const char* GAME_OVER_WINDOW = "GameOver";
    /// Seconds between the request and the window.
    static constexpr float COMPLETE_DELAY = 1.0f;
    static constexpr float LOSE_DELAY = 1.5f;
    static constexpr float BALL_SCALE = 1.3f;
    static constexpr float DEATH_CAMERA_SIZE = 10.0f;

    using Inject = engine::di::Deps<engine::ecs::World, engine::signals::SignalBus,
                                    engine::tween::TweenManager, views::ScreenVariables>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    /// The window signals of the Local layer must be declared on `signalBus` by the time a
    /// sequence ends.
    LevelEndSystem(std::shared_ptr<engine::ecs::World> world,
                   std::shared_ptr<engine::signals::SignalBus> signalBus,
                   std::shared_ptr<engine::tween::TweenManager> tweens,
                   std::shared_ptr<views::ScreenVariables> screenVariables);
    /// Kills the holds still running: their completions would reach a gone system.
    ~LevelEndSystem() override;
    LevelEndSystem(const LevelEndSystem&) = delete;
    LevelEndSystem& operator=(const LevelEndSystem&) = delete;

    /// True once an end sequence has started.
    bool Disabled() const { return disable; }

protected:
    bool DeleteEvent() const override { return false; }
    /// A Lose request on a level without a player, ball or camera view, a "DeathScene"
    /// point or a body on every rope joint throws (std::logic_error or ScreenVariablesError)
    /// before anything changes, and the request is looked at again in the next pass.
    void Execute(engine::ecs::Entity entity) override;

private:
    void HandleLevelComplete();
    void HandleLevelLose();
    void StageDeathScene();
    engine::tween::Tween HoldHeight(views::PlayerView& player, float seconds);

    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<engine::tween::TweenManager> _tweens;
    std::shared_ptr<views::ScreenVariables> _screenVariables;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>> _player;
    engine::ecs::Filter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>> _ball;
    engine::ecs::Filter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>> _cameraF;
    bool disable = false;
    engine::core::Ref<views::PlayerView> _playerView;
    engine::core::Ref<views::BallView> _ballView;
    engine::core::Ref<views::CameraView> _cameraView;
    std::vector<engine::tween::Tween> _holds;
};

}  // namespace game::ecs::systems
