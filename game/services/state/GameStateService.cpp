#include "game/services/state/GameStateService.h"

namespace game::services::state {

GameStateService::GameStateService(std::shared_ptr<utils::storage::IDao<GameState>> dao)
    : _dao(std::move(dao)), _cachedData(NullState()) {}

void GameStateService::Initialize() {
    auto loaded = _dao->Load();
    _cachedData = loaded ? std::move(loaded) : NullState();
}

std::shared_ptr<GameState> GameStateService::NullState() {
    auto state = std::make_shared<GameState>();
    state->SaveState = std::vector<game::ecs::save::SaveState>();
    return state;
}

void GameStateService::Remove() {
    _cachedData = NullState();
    _dao->Remove();
}

void GameStateService::Save() {
    _dao->Save(*_cachedData);
}

}  // namespace game::services::state
