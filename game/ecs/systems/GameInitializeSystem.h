#pragma once
// GameInitializeSystem: the world's initialisation, the first init system of the pipeline.
// Creates the stage entity (stage Start) and then either restores the saved level held by the
// game-state service or builds a fresh one from the loaded scenes.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/ecs/Systems.h"
#include "engine/scene/SceneManager.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/IGameStateService.h"

namespace game::ecs::systems {

class GameInitializeSystem final : public engine::ecs::IInitSystem {
public:
    using StateService = services::state::IGameStateService<save::GameState>;
    using Inject = engine::di::Deps<StateService, engine::ecs::World, engine::scene::SceneManager>;
    using Interfaces = engine::di::Implements<engine::ecs::IInitSystem>;

    GameInitializeSystem(std::shared_ptr<StateService> state,
                         std::shared_ptr<engine::ecs::World> world,
                         std::shared_ptr<engine::scene::SceneManager> scenes);

    void Init() override;
    /// Creates the stage entity; then restores every saved record into a new entity. False
    /// when there is nothing saved.
    bool LoadGame();
    void CreateEcsEntities();

private:
    std::shared_ptr<StateService> _generalState;
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::scene::SceneManager> _scenes;
};

}  // namespace game::ecs::systems
