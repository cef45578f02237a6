#pragma once
// GameStageSystem: applies a requested stage change. Reacts to ChangeStageComponent on the
// stage entity near the end of the pass: the stage becomes the requested value and the
// request is removed, so every system before it saw one stage for the whole pass. Once the
// stage is Complete or Lose no request changes it any more (a pause and continue after a
// lethal hit must not bring the level back to Play); such requests are dropped.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/ChangeStageComponent.h"
#include "game/ecs/core/ReactiveSystem.h"

namespace game::ecs::systems {

class GameStageSystem final : public core::ReactiveSystem<core::ChangeStageComponent> {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit GameStageSystem(std::shared_ptr<engine::ecs::World> world)
        : ReactiveSystem(*world), _world(std::move(world)) {}

protected:
    void Execute(engine::ecs::Entity entity) override;

private:
    std::shared_ptr<engine::ecs::World> _world;
};

}  // namespace game::ecs::systems
