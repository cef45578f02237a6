#pragma once
// GameInitializeSystem: the world's initialisation, the first init system of the pipeline.
// Creates the stage entity (stage Start), builds the level's entities from the loaded scenes
// and, when the game-state service holds a snapshot, brings it back (LiveLevelRestore).
//
// A snapshot is used once: restored, it is removed (memory and file), so a restart or a later
// visit of the level starts from the scene. A snapshot that cannot be restored (another
// level's, or one that does not fit this level) never stops the level: it is logged, its file
// is kept aside (IGameStateService::SetAside) and the level starts from its scene.
#include <memory>
#include <string>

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
    /// Creates the stage entity and the level's entities; then restores the saved snapshot
    /// into them. True when a snapshot was restored.
    bool LoadGame();
    void CreateEcsEntities();
    /// The name of the scene that holds the level's ScreenVariables (the game scene); empty
    /// when none is loaded.
    std::string LevelName() const;

private:
    std::shared_ptr<StateService> _generalState;
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::scene::SceneManager> _scenes;
};

}  // namespace game::ecs::systems
