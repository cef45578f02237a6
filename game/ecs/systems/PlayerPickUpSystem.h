#pragma once
// PlayerPickUpSystem: what the player collects by coming close, in stage Play only. "Close"
// is within the player view's _interactionDistance of the player or within the ball view's
// _interactionDistance of the ball (distances in world units, inclusive), so the ball can
// collect on the player's behalf.
//  - An aid kit in reach starts flying at once: its position tweens linearly to the player's
//    position of that moment plus 1 unit up over the player's _interactionDuration seconds,
//    its _mesh shrinks to nothing over the same time, its _greenMesh hides and it loses
//    PickupableComponent (never collected twice). When the flight ends (in any stage, since
//    tweens are not paused by the stage) the player heals by the kit's AidKitComponent,
//    clamped to 0.._maxHp, the kit's _particle shows 1 unit above the player, its _mesh hides
//    and the kit is cleaned up after CLEAN_UP_DELAY seconds of play.
//  - The "LevelEnd" point of the screen variables in reach requests stage Complete.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/di/Deps.h"
#include "engine/tween/TweenManager.h"
#include "game/ecs/core/AidKitComponent.h"
#include "game/ecs/core/BallComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PickupableComponent.h"
#include "game/ecs/core/PlayerComponent.h"
#include "game/ecs/systems/GameSounds.h"
#include "game/ecs/views/ScreenVariables.h"

namespace game::ecs::views {
class PlayerView;
class BallView;
class AidKitView;
}  // namespace game::ecs::views

namespace game::ecs::systems {

class PlayerPickUpSystem final : public core::IEcsUpdateSystem {
public:
    static constexpr const char* LEVEL_END = "LevelEnd";
    /// Seconds of play a consumed kit (and its particle) stays before it is destroyed.
    static constexpr float CLEAN_UP_DELAY = 3.0f;
    /// Units above the player where a kit flies to and its particle plays.
    static constexpr float PICK_UP_HEIGHT = 1.0f;

    using Inject =
        engine::di::Deps<engine::ecs::World, views::ScreenVariables, engine::tween::TweenManager>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    PlayerPickUpSystem(std::shared_ptr<engine::ecs::World> world,
                       std::shared_ptr<views::ScreenVariables> screenVariables,
                       std::shared_ptr<engine::tween::TweenManager> tweens);
    /// Kills the flights still running: their completions would reach a gone system.
    ~PlayerPickUpSystem() override;
    PlayerPickUpSystem(const PlayerPickUpSystem&) = delete;
    PlayerPickUpSystem& operator=(const PlayerPickUpSystem&) = delete;
    /// The effects' audio service (member injection; none: silent).
    using InjectMethod = GameSounds::InjectMethod;
    void Construct(std::shared_ptr<utils::audio::IMiboAudio> audio) {
        _sounds.Construct(std::move(audio));
    }

    /// Throws std::logic_error when the level has no player view in Play, and
    /// ScreenVariablesError when it has no "LevelEnd" point. A level without a ball is
    /// served by the player's reach alone.
    void Run() override;

private:
    bool InReach(const engine::core::Vector3& point) const;
    void StartCollecting(engine::ecs::Entity kit, views::AidKitView& view);
    void Consume(engine::ecs::Entity kit, const engine::core::Ref<views::AidKitView>& view);

    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<views::ScreenVariables> _screenVariables;
    std::shared_ptr<engine::tween::TweenManager> _tweens;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>> _player;
    engine::ecs::Filter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>> _ball;
    engine::ecs::Filter<
        engine::ecs::Inc<core::PickupableComponent, core::LinkComponent, core::AidKitComponent>>
        _aidKits;
    // Refreshed every played pass; a flight that lands later heals whoever is held then.
    engine::ecs::Entity _playerEntity;
    engine::core::Ref<views::PlayerView> _playerView;
    engine::core::Ref<views::BallView> _ballView;
    std::vector<engine::tween::Tween> _flights;
    GameSounds _sounds;
};

}  // namespace game::ecs::systems
