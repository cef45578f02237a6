#include "game/ecs/systems/GameInitializeSystem.h"

#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/views/GameExtensions.h"

namespace game::ecs::systems {

GameInitializeSystem::GameInitializeSystem(std::shared_ptr<StateService> state,
                                           std::shared_ptr<engine::ecs::World> world,
                                           std::shared_ptr<engine::scene::SceneManager> scenes)
    : _generalState(std::move(state)), _world(std::move(world)), _scenes(std::move(scenes)) {}

void GameInitializeSystem::Init() {
    if (!LoadGame())
        CreateEcsEntities();
}

bool GameInitializeSystem::LoadGame() {
    engine::ecs::Entity stage = _world->NewEntity();
    stage.Get<core::GameStageComponent>().Value = core::EGameStage::Start;
    save::GameState& state = _generalState->GetData();
    if (!state.SaveState || state.SaveState->empty())
        return false;
    for (const save::SaveState& record : *state.SaveState)
        record.ReadState(_world->NewEntity());
    return true;
}

void GameInitializeSystem::CreateEcsEntities() {
    views::GameExtensions::CreateEcsEntities(*_world, *_scenes);
}

}  // namespace game::ecs::systems
