#pragma once
// RopeViewSystem: draws the rope through the ball's rope links and on to the player's
// shackle, and turns the ball's arrow toward where the ball lies from the player. Every stage
// but Pause (the rope freezes while paused).
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/BallComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"

namespace game::ecs::views {
class PlayerView;
class BallView;
}  // namespace game::ecs::views

namespace game::ecs::systems {

class RopeViewSystem final : public core::IEcsUpdateSystem {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit RopeViewSystem(std::shared_ptr<engine::ecs::World> world);
    void Run() override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>> _ball;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>> _player;
    engine::core::Ref<views::BallView> _ballView;
    engine::core::Ref<views::PlayerView> _playerView;
};

}  // namespace game::ecs::systems
