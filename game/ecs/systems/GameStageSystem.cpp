#include "game/ecs/systems/GameStageSystem.h"

#include "game/ecs/core/GameStageComponent.h"

namespace game::ecs::systems {

void GameStageSystem::Execute(engine::ecs::Entity entity) {
    core::EGameStage& stage = entity.Get<core::GameStageComponent>().Value;
    if (core::IsLevelEnded(stage))
        return;  // an ended level keeps its stage; the request is dropped with the event
    stage = entity.Get<core::ChangeStageComponent>().Value;
}

}  // namespace game::ecs::systems
