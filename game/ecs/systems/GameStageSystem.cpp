#include "game/ecs/systems/GameStageSystem.h"

#include "game/ecs/core/GameStageComponent.h"

namespace game::ecs::systems {

void GameStageSystem::Execute(engine::ecs::Entity entity) {
    entity.Get<core::GameStageComponent>().Value = entity.Get<core::ChangeStageComponent>().Value;
}

}  // namespace game::ecs::systems
