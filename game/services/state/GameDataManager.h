#pragma once
// The operations that reset the stored records.
#include <memory>

#include "engine/di/Deps.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "game/services/state/GameStateService.h"

namespace game::services::state {

class IGameDataManager {
public:
    virtual ~IGameDataManager() = default;
    /// True when the cached live state's list is absent or empty.
    virtual bool NewGame() = 0;
    /// Game state, then player data.
    virtual void RemoveAllData() = 0;
    /// Nothing is collectable in this game.
    virtual void RemoveCollectableData() = 0;
    /// Player data, then game state.
    virtual void RemoveNonCollectableData() = 0;
    /// Empties the cached live state's list and stores it.
    virtual void RemoveLiveGameState() = 0;
};

class GameDataManager : public IGameDataManager {
public:
    using Inject =
        engine::di::Deps<IGameStateService<GameState>, ICommonPlayerDataService<CommonPlayerData>>;
    using Interfaces = engine::di::Implements<IGameDataManager>;

    GameDataManager(
        std::shared_ptr<IGameStateService<GameState>> gameState,
        std::shared_ptr<ICommonPlayerDataService<CommonPlayerData>> commonPlayerDataService)
        : _gameState(std::move(gameState)),
          _commonPlayerDataService(std::move(commonPlayerDataService)) {}

    bool NewGame() override {
        const auto& list = _gameState->GetData().SaveState;
        return !list || list->empty();
    }
    void RemoveAllData() override {
        _gameState->Remove();
        _commonPlayerDataService->Remove();
    }
    void RemoveCollectableData() override {}
    void RemoveNonCollectableData() override {
        _commonPlayerDataService->Remove();
        _gameState->Remove();
    }
    void RemoveLiveGameState() override {
        _gameState->GetData().SaveState = std::vector<game::ecs::save::SaveState>();
        _gameState->Save();
    }

private:
    std::shared_ptr<IGameStateService<GameState>> _gameState;
    std::shared_ptr<ICommonPlayerDataService<CommonPlayerData>> _commonPlayerDataService;
};

}  // namespace game::services::state
