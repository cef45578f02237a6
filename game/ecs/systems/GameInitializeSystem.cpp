/*
 * Brings a level to its starting state and reports how that went. Init runs LoadGame, which makes
 * the stage entity, has the scene's entities created and then tries the saved snapshot on top of
 * them. Success consumes the snapshot, while a refusal sets it aside, and both leave a playable
 * world.
 */
#include "game/ecs/systems/GameInitializeSystem.h"

#include <chrono>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/systems/LiveLevelRestore.h"
#include "game/ecs/views/GameExtensions.h"
#include "game/ecs/views/ScreenVariables.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

GameInitializeSystem::GameInitializeSystem(std::shared_ptr<StateService> state,
                                           std::shared_ptr<engine::ecs::World> world,
                                           std::shared_ptr<engine::scene::SceneManager> scenes)
    : _generalState(std::move(state)), _world(std::move(world)), _scenes(std::move(scenes)) {}

void GameInitializeSystem::Init() {
    LoadGame();
}

bool GameInitializeSystem::LoadGame() {
    engine::ecs::Entity stage = _world->NewEntity();
    stage.Get<core::GameStageComponent>().Value = core::EGameStage::Start;
    // The scene's entities have to exist before Apply runs, since the snapshot is restored into
    // them.
    CreateEcsEntities();
    save::GameState& state = _generalState->GetData();
    // A missing snapshot and one without entities are treated alike: nothing is logged or set
    // aside.
    if (!state.SaveState || state.SaveState->empty())
        return false;
    const std::string level = LevelName();
    const auto start = std::chrono::steady_clock::now();
    // Apply can refuse by returning a reason or by throwing; both end up in this text, and an
    // empty text means the restore succeeded.
    std::string refused;
    try {
        refused = LiveLevelRestore::Apply(*_world, state, level);
    } catch (const std::exception& e) {
        refused = e.what();
    }
    if (!refused.empty()) {
        _generalState->SetAside(ErrorPrefix<GameInitializeSystem>() +
                                "The saved level cannot be restored into " + level + ": " +
                                refused + "; the level starts from its scene");
        return false;
    }
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    // The count is in microseconds, so 2345 is logged as 2.345000 ms. The entity count is read
    // from the service's own data, which is why this comes before Remove.
    engine::core::Log::Info(ErrorPrefix<GameInitializeSystem>() + level +
                            " restored from its snapshot (" +
                            std::to_string(state.SaveState->size()) + " entities, " +
                            std::to_string(took.count() / 1000.0) + " ms)");
    _generalState->Remove();  // used once
    return true;
}

void GameInitializeSystem::CreateEcsEntities() {
    views::GameExtensions::CreateEcsEntities(*_world, *_scenes);
}

std::string GameInitializeSystem::LevelName() const {
    // Without a ScreenVariables object the name is empty, and LoadGame still passes it to Apply.
    auto* variables = _scenes->FindObjectOfType<views::ScreenVariables>();
    return variables ? variables->GetGameObject().GetScene().Name() : std::string();
}

}  // namespace game::ecs::systems
