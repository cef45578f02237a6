#pragma once
// Keeps the live level state for the whole run: loaded once when the project context starts,
// handed out as the same object to every caller, stored only when Save() is called.
// SetAside() moves the stored file (main, else backup) to "<file>.unrestorable", replacing an
// older one, when the storage is the threaded file storage; other storages are only removed.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/IGameStateService.h"
#include "utils/storage/IDao.h"

namespace game::services::state {

using game::ecs::save::GameState;

class GameStateService : public IGameStateService<GameState>, public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<utils::storage::IDao<GameState>>;
    using Interfaces = engine::di::Implements<IGameStateService<GameState>>;

    explicit GameStateService(std::shared_ptr<utils::storage::IDao<GameState>> dao);

    /// The stored state, or a fresh one when nothing is stored or it cannot be read (logged).
    void Initialize() override;
    /// A new state with an empty list.
    static std::shared_ptr<GameState> NullState();

    /// Before Initialize() this is a fresh state.
    GameState& GetData() override { return *_cachedData; }
    void Remove() override;
    void Save() override;
    void SetAside(const std::string& reason) override;
    /// True while the storage still has a snapshot to serialise or write (the threaded
    /// storage; other storages are always idle).
    bool IsSaving() const;

    static constexpr const char* UNRESTORABLE_SUFFIX = ".unrestorable";

private:
    std::shared_ptr<utils::storage::IDao<GameState>> _dao;
    std::shared_ptr<GameState> _cachedData;
};

}  // namespace game::services::state
